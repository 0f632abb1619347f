#!/usr/bin/env bash
# Runs the tests of a Windows build tree under wine; only inside a sealed
# mount namespace (scripts/lib/sealed_run.sh), which it checks first.
#
# The build tree gets its own wine prefix, made on the first run. Its
# dosdevices folder holds no COM or LPT link: the serial tests point com1 at
# a pseudo-terminal of their own. One wineserver serves the whole run and is
# ended afterwards, so nothing is left running.
#
# Usage: scripts/lib/wine_tests.sh BUILD_DIR [CTEST_ARG...]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd) || exit 1
shift

if [[ -z ${KOVA_SEALED_NS:-} || $(readlink /proc/self/ns/mnt) != "$KOVA_SEALED_NS" ]]; then
  echo "$0: not in a sealed namespace; run it through scripts/lib/sealed_run.sh" >&2
  exit 1
fi

export WINEPREFIX=$build/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "making the wine prefix $WINEPREFIX"
  timeout 180 "$here/wine_run.sh" wineboot --init >/dev/null 2>&1
  timeout 60 "$wineserver" -w
fi
find "$WINEPREFIX/dosdevices" -maxdepth 1 \( -iname 'com*' -o -iname 'lpt*' \) -exec rm -f {} +

# One server for every test of the run, until -k. Wine's own background
# processes start now, away from the pipes ctest reads the tests through
# (they would hold them open past each test's end).
"$wineserver" -p
"$here/wine_run.sh" wineboot </dev/null >/dev/null 2>&1
# The tests that failed without writing a byte, from ctest's log: under
# wine a process now and then ends at once, before the program's main has
# run. A test that ran prints at least its runner's first line.
silent_failures() {
  awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name) }
    /^Output:$/ { reading = 1; rule = 1; output = ""; next }
    reading && rule { rule = 0; next }
    reading && /^<end of output>$/ { reading = 0; next }
    reading { output = output $0; next }
    /^Test Failed\.$/ && output ~ /^[[:space:]]*$/ { print name }
  ' "$build/Testing/Temporary/LastTest.log"
}

status=0
(cd "$build" && ctest "$@") || status=$?
# When every failure is such a silent one, the failed tests run once more;
# any that fails again fails the stage. Those that needed it are named.
failed_list=$build/Testing/Temporary/LastTestsFailed.log
if [[ $status -ne 0 && -s $failed_list ]]; then
  silent=$(silent_failures)
  if [[ -n $silent && $(grep -c . <<<"$silent") -eq $(grep -c . "$failed_list") ]]; then
    echo "wine_tests.sh: ended without any output, run once more:" $silent
    status=0
    (cd "$build" && ctest "$@" --rerun-failed) || status=$?
  fi
fi
"$wineserver" -k 2>/dev/null
timeout 30 "$wineserver" -w 2>/dev/null
exit "$status"
