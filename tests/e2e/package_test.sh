#!/usr/bin/env bash
# A user's package, tried as a user would: unpacked into an empty folder, ORVO.exe
# started there under Wine with a one-row script on its command line, the row's
# effect checked on the display.
#
#   package_test.sh <ORVO-<version>-<arch>.zip>
#
# The zip must hold one folder with ORVO.exe, OrvoLib.dll (the same machine), the
# two help documents with their stylesheet and
# README.txt (CR LF). The script is one row in the plain 16-field form: a
# "MouseMove" to a known screen point, played on the screen (CONTROL_HANDLE=0);
# ORVO shows its window once the run is over, and the X pointer must then stand
# at that point, with the Build folder made beside ORVO.exe. ORVO is then closed
# as a user closes it (Alt+F4), which writes its place into ORVO.ini, or ended by
# its pid when it will not go. ORVO_PACKAGE_TEST_SHOT=<png> keeps a screenshot.
#
# With ORVO_WINE_ENV naming the env file of a running environment (CTest's
# e2e_env_start), the test joins it; otherwise it starts one of its own in
# ORVO_PACKAGE_TEST_ENV (default: a folder under TMPDIR, whose prefix is kept for
# later runs) and stops it at the end. A 64-bit ORVO.exe runs with Wine's 64-bit
# loader, natively; a 32-bit one with `wine`, which may be emulated here and
# then takes minutes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: $0 <dist-zip>" >&2; exit 2; }
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -f "$zip" ] || { echo "package_test: no such file: $zip" >&2; exit 2; }

fail() { echo "package_test: FAIL: $*" >&2; exit 1; }
say() { echo "package_test: $*"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/orvo-package-test.XXXXXX")
own_env=""
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$own_env" ]; then "$here/wine_env.sh" stop "$own_env" >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---------------------------------------------------------------- the package

# The machine field of a PE file's header: 014c (i386) or 8664 (x86-64).
pe_machine() {
  local file=$1 at
  [ "$(head -c 2 "$file")" = MZ ] || return 0
  at=$(od -An -tu4 -j 60 -N 4 "$file" | tr -d ' ')
  [ "$(od -An -c -j "$at" -N 2 "$file" | tr -d ' ')" = PE ] || return 0
  od -An -tx2 -j $((at + 4)) -N 2 "$file" | tr -d ' '
}

mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || fail "$zip does not unpack"
folders=("$work"/unpacked/*)
[ ${#folders[@]} -eq 1 ] && [ -d "${folders[0]}" ] || fail "the zip must hold exactly one folder"
app=${folders[0]}
for file in ORVO.exe OrvoLib.dll README.txt ORVO-Help.html ORVO-Help-VN.html orvo-help.css; do
  [ -f "$app/$file" ] || fail "no $file in $(basename "$app")"
done
[ "$(wc -l <"$app/README.txt")" -gt 5 ] || fail "README.txt is nearly empty"
if grep -qv $'\r$' "$app/README.txt"; then fail "README.txt has lines without CR LF"; fi
machine=$(pe_machine "$app/ORVO.exe")
[ "$(pe_machine "$app/OrvoLib.dll")" = "$machine" ] ||
  fail "ORVO.exe ($machine) and OrvoLib.dll ($(pe_machine "$app/OrvoLib.dll")) differ in machine"
case "$machine" in
  8664) loader=/usr/lib/wine/wine64; arch="64-bit" ;;
  014c) loader=wine; arch="32-bit" ;;
  *) fail "ORVO.exe is not an x86 or x86-64 program (machine '$machine')" ;;
esac
say "$(basename "$app"): $arch ORVO.exe and OrvoLib.dll"

# ---------------------------------------------------------------- the Wine environment

envfile=${ORVO_WINE_ENV:-}
if [ -z "$envfile" ] || [ ! -f "$envfile" ]; then
  own_env=${ORVO_PACKAGE_TEST_ENV:-${TMPDIR:-/tmp}/orvo-package-test-env}
  "$here/wine_env.sh" start "$own_env"
  envfile=$own_env/env
fi
# shellcheck disable=SC1090
. "$envfile"
# 64-bit programs run natively; a 32-bit one takes the environment's scale.
scale=1
[ "$arch" = 32-bit ] && scale=${ORVO_E2E_TIME_SCALE:-20}

# ---------------------------------------------------------------- settings and script

# A point of its own for each run: Wine skips a cursor move to where it believes the
# cursor already is (the last run's point), and it does not see xdotool's moves.
x=$((300 + RANDOM % 400))
y=$((200 + RANDOM % 300))
printf '[CONFIG]\r\nLANGUAGE=EN\r\nCONTROL_HANDLE=0\r\nORVOMSG=0\r\n' >"$app/ORVO.ini"
# Number, Actions, Values, X, Y, MouseX, MouseY, Pos X, Pos Y, Wait, Ctrl, Shift,
# Alt, the action code, window selector, handle.
row="001<#>MouseMove<#><#>$x<#>$y<#>$x<#>$y<#>$x<#>$y<#>0<#>0<#>0<#>0<#>MouseMove<#><#>0"
printf '%s\r\n\r\n' "$row" >"$app/move.txt"
script_windows="Z:$(echo "$app/move.txt" | tr / '\\')"

# ---------------------------------------------------------------- the run

xdotool mousemove 11 13
before=$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ' ')
[ "$before" = "11 13 " ] || fail "the pointer could not be placed at 11,13 (it is at $before)"

cd "$app"
"$loader" ORVO.exe "$script_windows" >"$work/orvo.log" 2>&1 </dev/null &
pid=$!
say "started ORVO.exe (pid $pid) with $script_windows"

# The main window shows once the command-line run is over.
window=""
deadline=$((SECONDS + 120 * scale))
while [ $SECONDS -lt $deadline ]; do
  window=$(xdotool search --onlyvisible --pid "$pid" --name '^ORVO v' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/orvo.log" >&2; fail "ORVO.exe ended before its window showed"; }
  sleep 1
done
[ -n "$window" ] || fail "no ORVO window after $((120 * scale)) s"
say "window \"$(xdotool getwindowname "$window")\" after the run"

if [ -n "${ORVO_PACKAGE_TEST_SHOT:-}" ]; then
  import -window root "$ORVO_PACKAGE_TEST_SHOT" && say "screenshot $ORVO_PACKAGE_TEST_SHOT"
fi

at=$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ' ')
[ "$at" = "$x $y " ] || fail "the pointer is at $at, not at the row's point $x $y"
say "the row moved the pointer to $x,$y"
# ORVO keeps its things beside itself: the Build folder is made at the start.
[ -d "$app/Build" ] || fail "no Build folder beside ORVO.exe"

# ---------------------------------------------------------------- closing

xdotool windowfocus "$window" 2>/dev/null || true
sleep 0.5
xdotool key alt+F4
deadline=$((SECONDS + 20 * scale))
while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.5; done
if kill -0 "$pid" 2>/dev/null; then
  say "ORVO.exe did not close on Alt+F4; ending pid $pid"
  kill "$pid" 2>/dev/null || true
else
  wait "$pid" 2>/dev/null || true
  say "ORVO.exe closed"
  # Closing writes the window's place into the ORVO.ini beside it.
  grep -q '^ORVOLEFT=' "$app/ORVO.ini" || fail "closing wrote no ORVOLEFT into ORVO.ini"
fi
pid=""
say "PASS"
