#!/usr/bin/env bash
# Runs a Windows program under wine64, always in a sealed mount namespace
# (scripts/lib/sealed_run.sh): called outside one, it enters one first. The
# emulator of the Windows cross builds (cmake/toolchains/mingw_posix.cmake).
#
# WINEPREFIX must name the prefix to use (the test stage makes one in the
# build tree); wine's default prefix in the home directory is never used.
#
# Usage: scripts/lib/wine_run.sh PROGRAM.exe [ARG...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Sealed: the mount namespace the sealing script made, and still no serial node.
sealed() {
  [[ -n ${KOVA_SEALED_NS:-} && $(readlink /proc/self/ns/mnt) == "$KOVA_SEALED_NS" ]] || return 1
  [[ $(readlink /proc/self/ns/mnt) != "$(readlink /proc/1/ns/mnt)" ]] || return 1
  local node
  for node in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/ttyAMA*; do
    [[ -e $node ]] && return 1
  done
  return 0
}
if ! sealed; then
  exec "$here/sealed_run.sh" "$here/wine_run.sh" "$@"
fi

if [[ -z ${WINEPREFIX:-} ]]; then
  echo "$0: WINEPREFIX is not set; not using the default prefix" >&2
  exit 1
fi
wine=$(command -v wine64 || true)
[[ -n $wine ]] || wine=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec "$wine" "$@"
