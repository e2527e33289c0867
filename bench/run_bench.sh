#!/usr/bin/env bash
# Builds the product and runs the benchmarks under Wine (a private Xvfb and prefix,
# through the end-to-end wrapper), printing their tables. They run on the product
# build this machine runs natively (build/win64 where the kernel runs no 32-bit
# code); each says which build it timed.
#
#   bench/run_bench.sh [--quick]        (ORVO_BUILD_DIR: build folder, default build/)
#
# --quick cuts every benchmark's counts (a smoke run of the benchmarks themselves).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
arch=$("$root/tests/e2e/pe_machine.sh" native)
target=orvo_product
[ "$arch" = win64 ] && target=orvo_product64
cmake --build "$build" --target "$target" -j"$(nproc)" >/dev/null
# One Wine environment for all of them, as under CTest.
state=$build/bench-env
trap '"$root/tests/e2e/wine_env.sh" stop "$state" >/dev/null || true' EXIT
"$root/tests/e2e/wine_env.sh" start "$state"
export ORVO_WINE_ENV=$state/env
for bench in sleep sendkeys screen_rows window_clicks every_window hotkey_hooks record_replay soak capture; do
  echo "== ${bench}_bench"
  "$root/tests/e2e/run_wine.sh" "$build/$arch/${bench}_bench.exe" "$@"
done
