#!/usr/bin/env bash
# Builds the product and runs the benchmarks under Wine (a private Xvfb and prefix,
# through the end-to-end wrapper), printing their tables.
#
#   bench/run_bench.sh [--quick]        (ORVO_BUILD_DIR: build folder, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --target orvo_product -j"$(nproc)" >/dev/null
"$root/tests/e2e/run_wine.sh" "$build/win32/sleep_bench.exe" "$@"
