#!/usr/bin/env bash
# Builds the benchmarks with the default preset and prints their figures.
# The budgets they print are targets, not pass/fail: the script fails only
# when a benchmark cannot run.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/packages.sh
source "$repo/scripts/lib/packages.sh"

kova_ensure_packages "${KOVA_BUILD_PACKAGES[@]}"

cd "$repo"
cmake --preset default >/dev/null
cmake --build --preset default --target e2e_bench serial_write_bench key_decoder_bench -j"$(nproc)" >/dev/null

echo "== the whole program (end-to-end build, pseudo-terminal unit)"
build/default/bench/e2e_bench
echo
echo "== the serial link"
build/default/bench/serial_write_bench
echo
echo "== the key decoder"
build/default/bench/key_decoder_bench
