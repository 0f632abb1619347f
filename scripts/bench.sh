#!/usr/bin/env bash
# Builds the benchmarks and prints their figures. The budgets they print are
# targets, not pass/fail: the script fails only when a benchmark cannot run.
#
# Usage: scripts/bench.sh [--link MODE]...
#   MODE  how the measured program links the runtime: static (the default, as
#         in the packages), static-runtime or shared (as the default preset
#         builds it). Each --link gives one set of figures for the program.
#
# The program measured is the end-to-end build (its port table looks in a test
# tree of pseudo-terminals), a Release build that differs from the packaged
# program only there: the packaged one would open the machine's real ports.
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
    -h | --help) sed -n '2,15s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "unknown argument: $1 (usage: scripts/bench.sh [--link MODE]...)" >&2; exit 2 ;;
  esac
done
((${#modes[@]} > 0)) || modes=(static)

kova_ensure_packages "${KOVA_BUILD_PACKAGES[@]}" "${KOVA_BENCH_PACKAGES[@]}"
cd "$repo"

declare -A titles=(
  [static]="linked fully static, as packaged"
  [static-runtime]="libstdc++ and libgcc static, the C library shared"
  [shared]="the shared C and C++ runtime"
)
for mode in "${modes[@]}"; do
  build=build/bench-$mode
  cmake --preset default -B "$build" -DKOVA_LINK="$mode" >/dev/null
  cmake --build "$build" --target e2e_bench script_bench serial_write_bench key_decoder_bench -j"$(nproc)" >/dev/null
  echo "== the whole program, Release, ${titles[$mode]} (end-to-end build, pseudo-terminal unit)"
  "$build/bench/e2e_bench"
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
cmake --build "build/bench-${modes[0]}" --target quiet_bench -j"$(nproc)" >/dev/null
"build/bench-${modes[0]}/bench/quiet_bench"
