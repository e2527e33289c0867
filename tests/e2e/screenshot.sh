#!/usr/bin/env bash
# Takes a picture of ORVO's main window for a person to look at:
#
#   screenshot.sh <e2e_main_window.exe> <out.png>
#
# The test program shows a main window (OrvoFolder.ShowForScreenshot), says so by
# a file, and keeps it up until this script has taken the picture of the whole
# display (`import -window root`) and answered with a second file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
out=$2
mkdir -p "$(dirname "$out")"
work=$(mktemp -d "$(dirname "$out")/shot.XXXXXX")
trap 'rm -rf "$work"' EXIT
to_windows() { echo "Z:$(echo "$1" | tr / '\\')"; }
export ORVO_SHOT_READY; ORVO_SHOT_READY=$(to_windows "$work/ready")
export ORVO_SHOT_DONE; ORVO_SHOT_DONE=$(to_windows "$work/done")

"$here/run_wine.sh" "$program" --gtest_filter=OrvoFolder.ShowForScreenshot &
pid=$!
scale=1
"$here/pe_machine.sh" emulated "$program" && scale=20
deadline=$((SECONDS + 120 * scale))
while [ ! -e "$work/ready" ]; do
  if ! kill -0 "$pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
    echo "screenshot: the main window did not come up" >&2
    touch "$work/done"
    wait "$pid" || true
    exit 1
  fi
  sleep 0.2
done
# Without a shared environment, run_wine.sh made its own beside the program.
envfile=${ORVO_WINE_ENV:-$(cd "$(dirname "$program")" && pwd)/wine-env/env}
# shellcheck disable=SC1090
. "$envfile"
status=0
DISPLAY=$DISPLAY import -window root "$out" || status=1
touch "$work/done"
wait "$pid" || status=$?
[ "$status" = 0 ] && echo "screenshot: $out"
exit "$status"
