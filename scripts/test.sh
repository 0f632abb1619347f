#!/usr/bin/env bash
# Builds and tests everything, stage by stage:
#   ci             release build, all tests
#   ci-debug       debug build with ASan and UBSan, all tests
#   cross-aarch64  number and controller tests, 64-bit ARM, under qemu
#   cross-armhf    the same for 32-bit hard-float ARM
#   fuzz           libFuzzer targets built with clang, then a short run of each
#   package        the amd64, arm64 and armhf packages and the Windows zip
#                  (scripts/package.sh), each checked and its program run; the
#                  number and controller tests of the ARMv6 build the armhf
#                  package holds, on an emulated ARM1176
#   windows        the 64-bit Windows build (mingw-w64), its tests under wine in a
#                  mount namespace without serial devices; the 32-bit program built.
#                  Skipped, with the reason, where no such namespace can be had
# Every stage runs even when an earlier one failed; the summary names the
# stages that passed, failed and were skipped, and the last line counts them.
#
# Usage: scripts/test.sh [--werror] [--no-skip] [STAGE...]
#   --werror   every compiler warning is an error, in every stage (CI uses it).
#              Without it warnings show but do not stop a build.
#   --no-skip  a stage that would be skipped fails instead (CI uses it).
#   STAGE      run only these stages (names as above); all when none is given.
# KOVA_JOBS sets the parallel jobs of builds and tests (default: every core).
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/packages.sh
source "$repo/scripts/lib/packages.sh"
# shellcheck source=SCRIPTDIR/lib/package_checks.sh
source "$repo/scripts/lib/package_checks.sh"
# shellcheck source=SCRIPTDIR/lib/windows_checks.sh
source "$repo/scripts/lib/windows_checks.sh"

all_stages=(ci ci-debug cross-aarch64 cross-armhf fuzz package windows)
werror=OFF
no_skip=0
stages=()
for arg in "$@"; do
  case $arg in
    --werror) werror=ON ;;
    --no-skip) no_skip=1 ;;
    -h | --help) sed -n '2,25s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    ci | ci-debug | cross-aarch64 | cross-armhf | fuzz | package | windows) stages+=("$arg") ;;
    *) echo "unknown argument: $arg (usage: scripts/test.sh [--werror] [--no-skip] [STAGE...])" >&2; exit 2 ;;
  esac
done
((${#stages[@]} > 0)) || stages=("${all_stages[@]}")

fuzz_seconds=${KOVA_FUZZ_SECONDS:-25}   # per target; the targets run side by side
test_timeout=120                        # seconds per test, generous for qemu and ASan
jobs=${KOVA_JOBS:-$(nproc)}

needed=()
for name in "${stages[@]}"; do
  read -r -a list <<<"${KOVA_STAGE_PACKAGES[$name]}"
  needed+=("${list[@]}")
done
kova_ensure_packages "${needed[@]}" || exit 1
cd "$repo" || exit 1

kova_skipped=77            # what a stage returns when it cannot run here
skip_reason=""             # and why, set by that stage
passed_names=()
failed_names=()
skipped_names=()

# stage NAME COMMAND...: runs one stage and records its outcome.
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo
  echo "=== stage $name"
  skip_reason=""
  "$@" || status=$?
  if ((status == 0)); then
    passed_names+=("$name")
    echo "=== stage $name: passed ($((SECONDS - start)) s)"
  elif ((status == kova_skipped && !no_skip)); then
    skipped_names+=("$name ($skip_reason)")
    echo "=== stage $name: SKIPPED: $skip_reason ($((SECONDS - start)) s)"
  else
    ((status == kova_skipped)) && echo "$name cannot run here (--no-skip): $skip_reason"
    failed_names+=("$name")
    echo "=== stage $name: FAILED ($((SECONDS - start)) s)"
  fi
}

# Configure, build and test one preset.
preset_stage() {
  local preset=$1
  cmake --preset "$preset" -DKOVA_WERROR="$werror" &&
    cmake --build --preset "$preset" -j"$jobs" &&
    ctest --preset "$preset" -j"$jobs" --output-on-failure --timeout "$test_timeout" --no-tests=error
}

# Build the fuzz targets, then run them all at once for fuzz_seconds each.
fuzz_stage() {
  local dir=build/fuzz
  cmake --preset fuzz -DKOVA_WERROR="$werror" &&
    cmake --build --preset fuzz -j"$jobs" || return 1

  local targets=()
  mapfile -t targets < <(find "$dir/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sort)
  if ((${#targets[@]} == 0)); then
    echo "no fuzz targets (fuzz/fuzz_*.cpp)"
    return 1
  fi

  local symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
  [[ -x $symbolizer ]] && export ASAN_SYMBOLIZER_PATH=$symbolizer

  local target pids=() status=0
  for target in "${targets[@]}"; do
    local corpus=$dir/corpus/$target artifacts=$dir/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    local seeds=()
    [[ -d fuzz/corpus/$target ]] && seeds=("fuzz/corpus/$target")
    "$dir/fuzz/$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" \
      >"$dir/$target.log" 2>&1 </dev/null &
    pids+=($!)
  done
  local i
  for i in "${!targets[@]}"; do
    target=${targets[i]}
    if wait "${pids[i]}"; then
      echo "$target: no failure in ${fuzz_seconds} s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$target.log" | grep -o '[0-9]*$') runs)"
    else
      status=1
      echo "$target: FAILED; log $dir/$target.log, input in $dir/artifacts/$target/"
      tail -n 60 "$dir/$target.log"
    fi
  done
  return "$status"
}

# Build the three packages and check each; then the tests of the ARMv6 build.
package_stage() {
  local options=() status=0 version arch
  [[ $werror == ON ]] && options=(--werror)
  scripts/package.sh "${options[@]}" || return 1
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package-amd64/CMakeCache.txt)
  for arch in amd64 arm64 armhf; do
    kova_check_package "dist/kova4_${version}_${arch}.deb" "$arch" "$version" || status=1
  done
  kova_check_windows_zip "dist/kova4-${version}-windows-x64.zip" "$version" || status=1
  preset_stage cross-armv6 || status=1
  return "$status"
}

# The Windows builds; the tests of the 64-bit one under wine, which only ever
# runs in a private mount namespace whose /dev holds no serial device (wine
# would take COM1 for /dev/ttyS0), with a prefix of the build tree's own.
windows_stage() {
  cmake --preset win64 -DKOVA_WERROR="$werror" &&
    cmake --build --preset win64 -j"$jobs" &&
    cmake --preset win32 -DKOVA_WERROR="$werror" &&
    cmake --build --preset win32 -j"$jobs" &&
    kova_check_windows_program build/win64/app/kova4.exe x86-64 &&
    kova_check_windows_program build/win32/app/kova4.exe i386 || return 1
  if ! skip_reason=$(scripts/lib/sealed_run.sh --check 2>&1); then
    skip_reason="built and checked, but the tests under wine did not run: ${skip_reason#*: }"
    return "$kova_skipped"
  fi
  scripts/lib/sealed_run.sh scripts/lib/wine_tests.sh build/win64 -j"$jobs" \
    --output-on-failure --timeout "$test_timeout" --no-tests=error
}

for name in "${stages[@]}"; do
  case $name in
    fuzz) stage fuzz fuzz_stage ;;
    package) stage package package_stage ;;
    windows) stage windows windows_stage ;;
    *) stage "$name" preset_stage "$name" ;;
  esac
done

echo
((${#passed_names[@]} > 0)) && echo "passed stages: ${passed_names[*]}"
((${#failed_names[@]} > 0)) && echo "failed stages: ${failed_names[*]}"
if ((${#skipped_names[@]} > 0)); then
  echo "skipped stages (not run here, not passed):"
  printf '  %s\n' "${skipped_names[@]}"
fi
summary="stages: ${#passed_names[@]} passed, ${#failed_names[@]} failed"
((${#skipped_names[@]} > 0)) && summary+=", ${#skipped_names[@]} skipped"
echo "$summary"
((${#failed_names[@]} == 0))
