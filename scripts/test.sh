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
# Unit tests and fuzz smoke runs in parallel; then the end-to-end tests, in lanes
# (each a Wine environment with a display of its own, its tests one at a time).
ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE "bench|pending|e2e" "$@"
unit=$SECONDS
echo "test.sh: unit tests and fuzz runs in $((unit - built)) s"
# Lanes at once: two processors for each, so that the waits of the tests hold,
# but two on a machine of two (one lane at a time there would take twice as long,
# over CI's 30 minutes where 32-bit code runs emulated; two lanes on two
# processors passed where one did too). ORVO_E2E_JOBS overrides.
lanes=$(ctest --test-dir "$build" --print-labels | grep -c '^ *lane' || true)
cpus=$(nproc)
e2e_jobs=$(( cpus / 2 ))
[ "$cpus" -ge 2 ] && [ "$e2e_jobs" -lt 2 ] && e2e_jobs=2
[ "$e2e_jobs" -ge 1 ] || e2e_jobs=1
[ "$lanes" -ge 1 ] && [ "$e2e_jobs" -gt "$lanes" ] && e2e_jobs=$lanes
chosen="$cpus processors, $lanes lanes"
if [ -n "${ORVO_E2E_JOBS:-}" ]; then
  case $ORVO_E2E_JOBS in
    ''|*[!0-9]*|0) echo "test.sh: ORVO_E2E_JOBS must be a number of lanes, 1 or more (it is '$ORVO_E2E_JOBS')" >&2; exit 2 ;;
  esac
  e2e_jobs=$ORVO_E2E_JOBS
  chosen="ORVO_E2E_JOBS"
fi
echo "test.sh: end-to-end tests, lanes at once: $e2e_jobs ($chosen)"
ctest --test-dir "$build" --output-on-failure -j"$e2e_jobs" -L e2e -LE "bench|pending" "$@"
echo "test.sh: end-to-end tests in $((SECONDS - unit)) s"
echo "test.sh: done in $((SECONDS - started)) s"
