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
built=$SECONDS
echo "test.sh: built in $((built - started)) s"
# Unit tests and fuzz smoke runs in parallel; then the end-to-end tests, which share
# one display and run one at a time.
ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE "bench|pending|e2e" "$@"
unit=$SECONDS
echo "test.sh: unit tests and fuzz runs in $((unit - built)) s"
ctest --test-dir "$build" --output-on-failure -L e2e -LE "bench|pending" "$@"
echo "test.sh: end-to-end tests in $((SECONDS - unit)) s"
echo "test.sh: done in $((SECONDS - started)) s"
