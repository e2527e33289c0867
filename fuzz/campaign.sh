#!/bin/sh
# A fuzzing campaign: each target in turn, for a number of runs or minutes, with
# the longest inputs that it meets in real files. Not part of CI (CTest only
# starts each target for a few seconds, fuzz/run_fuzz.sh).
#
#   fuzz/campaign.sh [--runs N | --minutes M] [target...]
#
# Default: 10,000,000 runs of every target (the fuzz/fuzz_*.cpp files). It builds
# nothing: the targets are those of <build>/fuzz (ORVO_BUILD_DIR, default build/),
# made by the native build; a missing one is reported with the command that
# builds it. Every target runs under nice -n 19 as one libFuzzer process on one
# core, one target after the other, so a shared machine keeps its other work.
# (No -jobs: even -jobs=1 forks a worker that logs to ./fuzz-0.log.)
#
# Kept in <build>/fuzz/campaign/:
#   <target>/          the target's corpus, seeded from fuzz/corpus/<target>/ and
#                      grown from one campaign to the next
#   crashes/<target>/  inputs that crashed, timed out or ran out of memory
#   logs/<target>.log  libFuzzer's output
#   summary.txt        the table of every campaign, newest last (two campaigns
#                      may run at once, on disjoint targets)
# It ends with a table of runs, executions per second and crashes per target, and
# exits 1 when any target crashed.
set -eu

usage() {
  echo "usage: $0 [--runs N | --minutes M] [target...]" >&2
  exit 2
}

runs=10000000
minutes=
while [ $# -gt 0 ]; do
  case $1 in
    --runs) [ $# -ge 2 ] || usage; runs=$2; minutes=; shift 2 ;;
    --minutes) [ $# -ge 2 ] || usage; minutes=$2; shift 2 ;;
    -h|--help) usage ;;
    --*) usage ;;
    *) break ;;
  esac
done

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${ORVO_BUILD_DIR:-$source_dir/build}
case $build in /*) ;; *) build=$source_dir/$build ;; esac
fuzz_build=$build/fuzz
campaign=$fuzz_build/campaign

if [ $# -eq 0 ]; then
  for src in "$here"/fuzz_*.cpp; do
    set -- "$@" "$(basename "$src" .cpp)"
  done
fi

# The longest input a target is given: script files are read whole, every other
# input is a text of a cell, a setting, a selector or a SendKeys row.
max_len_of() {
  case $1 in
    fuzz_script_lines) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

missing=
for target in "$@"; do
  [ -x "$fuzz_build/$target" ] || missing="$missing $target"
done
if [ -n "$missing" ]; then
  echo "not built:$missing" >&2
  echo "build them with: cmake $fuzz_build && cmake --build $fuzz_build -j1" >&2
  echo "(or, without a build yet: cmake -S $source_dir -B $build && cmake --build $build --target orvo_fuzz)" >&2
  exit 2
fi

# AddressSanitizer holds 256 MB of freed memory by default before it reuses any, so
# a target that allocates a lot per run spends a third of its time faulting in
# fresh pages. 16 MB still holds what many runs free: a use after free within a
# run is caught all the same. A caller's own ASAN_OPTIONS, read after it, win.
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

mkdir -p "$campaign/logs"
# One table per campaign, so two campaigns on two cores keep their own.
table=$campaign/logs/summary-$$.txt
printf '%-22s %12s %9s %9s %8s  %s\n' target runs exec/s seconds corpus crashes > "$table"
failed=0
for target in "$@"; do
  corpus=$campaign/$target
  crashes=$campaign/crashes/$target
  log=$campaign/logs/$target.log
  mkdir -p "$corpus" "$crashes"
  seeds=
  [ -d "$here/corpus/$target" ] && seeds=$here/corpus/$target
  if [ -n "$minutes" ]; then
    limit="-max_total_time=$((minutes * 60))"
  else
    limit="-runs=$runs"
  fi
  before=$(ls "$crashes" | wc -l)
  echo "$target: $( [ -n "$minutes" ] && echo "$minutes min" || echo "$runs runs"), -max_len=$(max_len_of "$target"), log $log" >&2
  start=$(date +%s)
  rc=0
  # shellcheck disable=SC2086  # $seeds is one folder or nothing
  nice -n 19 "$fuzz_build/$target" "$limit" -max_len="$(max_len_of "$target")" \
    -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" $seeds > "$log" 2>&1 || rc=$?
  seconds=$(( $(date +%s) - start ))
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  # libFuzzer gives 0 for a run shorter than a second.
  if [ "${per_second:-0}" = 0 ] && [ "$seconds" -gt 0 ] && [ -n "$executed" ]; then
    per_second=$((executed / seconds))
  fi
  found=$(( $(ls "$crashes" | wc -l) - before ))
  written=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
  if [ "$rc" -ne 0 ] || [ "$found" -gt 0 ]; then
    failed=1
    crash_text="$found ${written:-(exit $rc, see log)}"
  else
    crash_text=0
  fi
  printf '%-22s %12s %9s %9s %8s  %s\n' "$target" "${executed:-?}" "${per_second:-?}" "$seconds" \
    "$(ls "$corpus" | wc -l)" "$crash_text" >> "$table"
done
{ echo "== $(date '+%Y-%m-%d %H:%M') $( [ -n "$minutes" ] && echo "$minutes min" || echo "$runs runs") =="; cat "$table"; } >> "$campaign/summary.txt"
cat "$table"
rm -f "$table"
exit "$failed"
