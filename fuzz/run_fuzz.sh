#!/bin/sh
# A short fuzzing run for CTest: new inputs go to a work folder of the build, the
# seed corpus of the source tree is only read.
set -eu
binary=$1; work=$2; seeds=$3; seconds=${4:-15}
mkdir -p "$work"
if [ -d "$seeds" ]; then
  exec "$binary" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 "$work" "$seeds"
fi
exec "$binary" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 "$work"
