#!/usr/bin/env bash
# Sets up what is missing, builds ORVO.exe and OrvoLib.dll and starts ORVO under Wine,
# on the product build this machine runs natively (the x86-64 one where the kernel
# runs no 32-bit code).
#
#   scripts/run.sh [ORVO arguments]      (ORVO_BUILD_DIR: build folder, default build/)
#
# With a display that answers (DISPLAY), ORVO runs there until you close it. With
# none, it runs on a private Xvfb display: a screenshot of that display is saved to
# <build>/screenshots/run.png once the main window is up, and ORVO is closed again
# (ORVO_KEEP=1 keeps it running until Ctrl-C).
# ORVO.exe runs from <build>/run/ with OrvoLib.dll beside it; its ORVO.ini and Build
# folders go there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
arch=$("$root/tests/e2e/pe_machine.sh" native)
toolchain=toolchain-mingw32.cmake
[ "$arch" = win64 ] && toolchain=toolchain-mingw64.cmake
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# The same folder the full build nests its product build in; only the two files.
cmake -S "$root" -B "$build/$arch" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" \
      -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build/$arch" --target ORVO OrvoLib -j"$(nproc)"

mkdir -p "$build/run" "$build/screenshots"
cp "$build/$arch/ORVO.exe" "$build/$arch/OrvoLib.dll" "$build/run/"
loader=wine
[ "$arch" = win64 ] && loader=/usr/lib/wine/wine64
state=$build/run-env
"$root/tests/e2e/wine_env.sh" start "$state" --use-display
# shellcheck disable=SC1090
. "$state/env"
trap '"$root/tests/e2e/wine_env.sh" stop "$state" >/dev/null' EXIT

cd "$build/run"
if [ -z "$XVFB_PID" ]; then
  echo "run.sh: ORVO on $DISPLAY; close its window to end"
  "$loader" ./ORVO.exe "$@"
  exit $?
fi

"$loader" ./ORVO.exe "$@" &
orvo=$!
scale=1
"$root/tests/e2e/pe_machine.sh" emulated ./ORVO.exe && scale=20
deadline=$((SECONDS + 60 * scale))
until xwininfo -root -tree 2>/dev/null | grep -q '"ORVO v4.4.9"'; do
  if ! kill -0 "$orvo" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
    echo "run.sh: the main window did not come up" >&2
    exit 1
  fi
  sleep 0.5
done
sleep $((2 * scale))   # its first paint
shot=$build/screenshots/run.png
import -window root "$shot"
echo "run.sh: ORVO is running on the private display $DISPLAY; screenshot: $shot"
if [ "${ORVO_KEEP:-0}" = 1 ]; then
  echo "run.sh: Ctrl-C ends it"
  wait "$orvo" || true
fi
