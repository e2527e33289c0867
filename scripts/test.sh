#!/usr/bin/env bash
# Sets up what is missing, builds everything (native core and unit tests under
# ASan/UBSan, fuzz targets, the mingw product, the target program and the
# end-to-end programs) and runs every test through CTest: unit tests, fuzz smoke
# runs and the end-to-end tests under Wine on a private Xvfb. Benchmarks (label
# bench) are left out. Extra arguments go to ctest (e.g. -R e2e_title_rule).
#
#   scripts/test.sh [ctest arguments]      (ORVO_BUILD_DIR: build folder, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$root/build}
jobs=$(nproc)

started=$SECONDS
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"$jobs"
echo "test.sh: built in $((SECONDS - started)) s"
# -j for the unit tests; the end-to-end tests are RUN_SERIAL and run alone.
ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE "bench|pending" "$@"
echo "test.sh: done in $((SECONDS - started)) s"
