#!/usr/bin/env bash
# Builds the program with the default preset and runs it in the current
# directory, where it reads KOVA.SET. Installs missing build packages first
# when run as root; otherwise says which to install and stops.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/packages.sh
source "$repo/scripts/lib/packages.sh"

kova_ensure_packages "${KOVA_BUILD_PACKAGES[@]}"

# The presets are read from the source tree; the subshell keeps the
# caller's directory for the program.
(
  cd "$repo"
  cmake --preset default >/dev/null
  cmake --build --preset default --target kova4 -j"$(nproc)"
)

if [[ ! -e KOVA.SET ]]; then
  echo "note: no KOVA.SET in $PWD; the program will stop with \"File not found\"." >&2
  echo "      An example to copy and edit: $repo/examples/KOVA.SET" >&2
fi

exec "$repo/build/default/app/kova4"
