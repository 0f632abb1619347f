#!/usr/bin/env bash
# Builds the benchmarks and prints their figures, each beside its floor where
# there is one. The budgets they print are targets, not pass/fail: the script
# fails only when a benchmark cannot run.
#
# Usage: scripts/bench.sh [--link MODE]...
#   MODE  how the measured program links the runtime: static (the default, as
#         the packages build it: fully static, optimised for size),
#         static-runtime or shared (as the default preset builds it). Each
#         --link gives one set of figures for the program.
#
# The program measured is the end-to-end build (its port table looks in a test
# tree of pseudo-terminals), which differs from the packaged program only
# there: the packaged one would open the machine's real ports. The binary size
# is the packaged amd64 program's itself.
#
# KOVA_BENCH_PEER, when set, is a command (run by /bin/sh, {port} standing
# for the fake unit's device) timed beside --send, and the ratio printed.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/packages.sh
source "$repo/scripts/lib/packages.sh"

modes=()
while (($# > 0)); do
  case $1 in
    --link)
      [[ ${2-} =~ ^(static|static-runtime|shared)$ ]] ||
        { echo "--link takes static, static-runtime or shared" >&2; exit 2; }
      modes+=("$2")
      shift 2
      ;;
    -h | --help) sed -n '2,18s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "unknown argument: $1 (usage: scripts/bench.sh [--link MODE]...)" >&2; exit 2 ;;
  esac
done
((${#modes[@]} > 0)) || modes=(static)

kova_ensure_packages "${KOVA_BUILD_PACKAGES[@]}" "${KOVA_BENCH_PACKAGES[@]}"
cd "$repo"
jobs=$(($(nproc) < 6 ? $(nproc) : 6))

declare -A titles=(
  [static]="linked fully static and optimised for size, as packaged"
  [static-runtime]="libstdc++ and libgcc static, the C library shared"
  [shared]="the shared C and C++ runtime"
)
declare -A types=([static]=MinSizeRel [static-runtime]=Release [shared]=Release)

# The packaged amd64 program, stripped as dpkg-deb ships it, against the floor:
# a static program that only writes the screen.
if [[ $(dpkg --print-architecture) == amd64 ]]; then
  cmake --preset package-amd64 >/dev/null
  cmake --build --preset package-amd64 -j"$jobs" >/dev/null
fi

for mode in "${modes[@]}"; do
  build=build/bench-$mode
  cmake --preset default -B "$build" -DKOVA_LINK="$mode" -DCMAKE_BUILD_TYPE="${types[$mode]}" >/dev/null
  cmake --build "$build" --target e2e_bench script_bench serial_write_bench key_decoder_bench -j"$jobs" >/dev/null
  echo "== the whole program, ${titles[$mode]} (end-to-end build, pseudo-terminal unit)"
  if [[ $mode == static && -x build/package-amd64/app/kova4 ]]; then
    stripped=$(mktemp)
    strip -o "$stripped" build/package-amd64/app/kova4
    program=$(stat -c %s "$stripped")
    strip -o "$stripped" "$build/bench/screen_floor"
    floor=$(stat -c %s "$stripped")
    rm -f "$stripped"
    printf 'binary size, packaged amd64, stripped: %d bytes (%.2f MiB); floor, a static program writing the screen: %d bytes (budget 1 MiB)\n' \
      "$program" "$(awk -v b="$program" 'BEGIN { print b / 1048576 }')" "$floor"
  fi
  # Instruction counts, repeatable where times are not, for the static build.
  if [[ $mode == static ]] && command -v valgrind >/dev/null; then
    KOVA_BENCH_VALGRIND=$(command -v valgrind) "$build/bench/e2e_bench"
  else
    "$build/bench/e2e_bench"
  fi
  echo
  echo "== --send and --status, start to end, ${titles[$mode]}"
  "$build/bench/script_bench"
  echo
done

echo "== the serial link"
"build/bench-${modes[0]}/bench/serial_write_bench"
echo
echo "== the key decoder"
"build/bench-${modes[0]}/bench/key_decoder_bench"
echo
# KOVA_IDLE_SECONDS shortens the idle watch (30 s by default).
echo "== a quiet program: wake-ups, system calls per entry, the end with a stalled terminal"
cmake --build "build/bench-${modes[0]}" --target quiet_bench -j"$jobs" >/dev/null
"build/bench-${modes[0]}/bench/quiet_bench"
