#!/usr/bin/env bash
# Builds the native benchmarks in Release without sanitizers and runs them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORVO_BENCH_DIR:-$root/build-bench-native}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVO_SANITIZE=OFF -DORVO_PRODUCT=OFF \
  -DORVO_FUZZ=OFF >/dev/null
for src in "$root"/bench/native/*_bench.cpp; do
  name=$(basename "$src" .cpp)
  cmake --build "$build" --target "$name" -j"$(nproc)" >/dev/null
  "$build/$name" "$@"
done
