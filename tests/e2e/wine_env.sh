#!/usr/bin/env bash
# The Wine environment of the end-to-end tests, shared by every test of one CTest
# run: a private Xvfb display, a private WINEPREFIX and one persistent wineserver.
#
#   wine_env.sh start <state-dir> [--use-display]
#   wine_env.sh stop <state-dir>
#
# start writes <state-dir>/env (DISPLAY, WINEPREFIX, WINESERVER, ... as shell
# assignments) that run_wine.sh reads. The prefix (<state-dir>/prefix) is made once
# with `wineboot -i` and kept for later runs. By default a private Xvfb (1280x1024x24,
# no window manager) is always started, so that every run sees the same screen;
# --use-display takes the current DISPLAY instead when it answers.
# stop ends only what start began: the prefix's own wineserver (`wineserver -k` with
# that WINEPREFIX) and the Xvfb whose pid it wrote down. Wine is never ended by name.
set -euo pipefail

usage() { echo "usage: $0 start|stop <state-dir> [--use-display]" >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1
state=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
use_display=0
for a in "$@"; do
  case "$a" in --use-display) use_display=1;; *) usage;; esac
done

envfile=$state/env
prefix=$state/prefix
log=$state/wine_env.log

# The native wineserver serves 32-bit clients too, and is much faster than the
# 32-bit one where 32-bit code runs emulated.
pick_wineserver() {
  if [ -x /usr/lib/wine/wineserver64 ]; then echo /usr/lib/wine/wineserver64
  elif [ -x /usr/lib/wine/wineserver32 ]; then echo /usr/lib/wine/wineserver32
  else command -v wineserver
  fi
}

# A machine whose kernel cannot run 32-bit code runs Wine's 32-bit loader through
# qemu-user (scripts/setup.sh registers it): the prefix takes longer to make there.
# (run_wine.sh sets each program's own ORVO_E2E_TIME_SCALE.)
time_scale() {
  local entry
  for entry in orvo-i386 qemu-i386; do
    if grep -q '^enabled' "/proc/sys/fs/binfmt_misc/$entry" 2>/dev/null; then
      echo 20
      return
    fi
  done
  echo 1
}

display_answers() { DISPLAY=$1 xdpyinfo >/dev/null 2>&1; }

start_xvfb() {
  local n
  for n in $(seq 91 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >>"$log" 2>&1 &
    local pid=$!
    local i
    for i in $(seq 1 100); do
      # Ours only while our Xvfb lives: the loser of a race for this number would
      # otherwise take the winner's server for its own.
      if display_answers ":$n" && sleep 0.2 && kill -0 "$pid" 2>/dev/null; then
        echo "DISPLAY=:$n"
        echo "XVFB_PID=$pid"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break   # lost a race for this number: next one
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
  done
  echo "wine_env: could not start Xvfb" >&2
  return 1
}

stop_env() {
  [ -f "$envfile" ] || return 0
  # shellcheck disable=SC1090
  ( . "$envfile"
    if [ -d "$WINEPREFIX" ]; then WINEPREFIX=$WINEPREFIX "$WINESERVER" -k >/dev/null 2>&1 || true; fi
    if [ -n "${XVFB_PID:-}" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
      kill "$XVFB_PID" 2>/dev/null || true
      for _ in $(seq 1 50); do kill -0 "$XVFB_PID" 2>/dev/null || break; sleep 0.1; done
    fi )
  rm -f "$envfile"
}

make_prefix() {
  local server=$1 display=$2 scale=$3
  [ -f "$prefix/.orvo-ready" ] && return 0
  rm -rf "$prefix"
  echo "wine_env: creating the Wine prefix $prefix (once; about 20 s, minutes when emulated)"
  local started=$SECONDS
  # A 64-bit prefix: the x86-64 programs run in it natively, the 32-bit ones in its
  # 32-bit half (syswow64). Made by the 64-bit wineboot, which is quick even where
  # 32-bit code runs emulated.
  local boot=(env WINEARCH=win32 wine wineboot -i)
  if [ -x /usr/lib/wine/wine64 ]; then
    boot=(env WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 wineboot -i)
  fi
  # Mono and Gecko are not wanted (and cannot be downloaded here).
  if ! DISPLAY=$display WINEPREFIX=$prefix WINESERVER=$server \
       WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
       timeout $((300 * scale)) "${boot[@]}" >>"$log" 2>&1; then
    echo "wine_env: wineboot reported a failure (see $log); waiting for the boot to settle" >&2
  fi
  # wineboot may leave work running: wait for this prefix's server to go idle.
  DISPLAY=$display WINEPREFIX=$prefix timeout $((300 * scale)) "$server" -w >>"$log" 2>&1 || true
  if [ ! -f "$prefix/system.reg" ] || [ ! -d "$prefix/drive_c/windows/system32" ]; then
    echo "wine_env: the prefix was not created (see $log)" >&2
    return 1
  fi
  touch "$prefix/.orvo-ready"
  echo "wine_env: prefix ready in $((SECONDS - started)) s"
}

case "$action" in
  start)
    command -v wine >/dev/null || { echo "wine_env: wine is not installed (scripts/setup.sh)" >&2; exit 1; }
    stop_env   # a stale environment of an interrupted run
    : >"$log"
    server=$(pick_wineserver)
    scale=$(time_scale)
    if [ "$use_display" = 1 ] && [ -n "${DISPLAY:-}" ] && display_answers "$DISPLAY"; then
      display_lines="DISPLAY=$DISPLAY"$'\n'"XVFB_PID="
    else
      display_lines=$(start_xvfb)
    fi
    display=$(echo "$display_lines" | sed -n 's/^DISPLAY=//p')
    xvfb_pid=$(echo "$display_lines" | sed -n 's/^XVFB_PID=//p')
    {
      echo "export DISPLAY=$display"
      echo "XVFB_PID=$xvfb_pid"
      echo "export WINEPREFIX=$prefix"
      echo "export WINESERVER=$server"
      echo "export WINEDEBUG=\${WINEDEBUG:--all}"
      # No launchers on the Unix desktop for the shortcuts the tests make.
      echo "export WINEDLLOVERRIDES=\"mscoree,mshtml=;winemenubuilder.exe=d\""
    } >"$envfile"
    if ! make_prefix "$server" "$display" "$scale"; then
      stop_env
      exit 1
    fi
    # One server for the whole run: programs then start in well under a second.
    DISPLAY=$display WINEPREFIX=$prefix "$server" -p >>"$log" 2>&1
    echo "wine_env: DISPLAY=$display WINEPREFIX=$prefix (state $envfile)"
    ;;
  stop)
    stop_env
    echo "wine_env: stopped"
    ;;
  *) usage;;
esac
