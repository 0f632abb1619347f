#!/usr/bin/env bash
# Builds the program with the default preset and runs it in the current
# directory, where it reads KOVA.SET, passing on the arguments: e.g.
#   scripts/run.sh --simulate     the program against a unit it simulates
#   scripts/run.sh --list-ports   the machine's COM ports
# Installs missing build packages first when run as root; otherwise says
# which to install and stops.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/packages.sh
source "$repo/scripts/lib/packages.sh"

kova_ensure_packages "${KOVA_BUILD_PACKAGES[@]}"

# The presets are read from the source tree; the subshell keeps the
# caller's directory for the program. The build's progress goes to standard
# error: standard output is the program's alone (scripts/run.sh --help | ...).
(
  cd "$repo"
  cmake --preset default >/dev/null
  cmake --build --preset default --target kova4 -j"$(nproc)"
) >&2

if (($# == 0)) && [[ ! -e KOVA.SET ]]; then
  echo "note: no KOVA.SET in $PWD; the program will stop with \"File not found\"." >&2
  echo "      To try it without a unit:   scripts/run.sh --simulate" >&2
  echo "      An example to copy and edit: $repo/examples/KOVA.SET" >&2
fi

exec "$repo/build/default/app/kova4" "$@"
