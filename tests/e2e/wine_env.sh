#!/usr/bin/env bash
# A Wine environment of the end-to-end tests, shared by the tests of one lane of a
# CTest run: a private Xvfb display, a private WINEPREFIX and one persistent
# wineserver. Lanes run side by side; nothing of one is seen by another.
#
#   wine_env.sh start <state-dir> [--use-display] [--dpi <n>] [--two-monitors]
#                                 [--template <dir>]
#   wine_env.sh stop <state-dir>
#
# --template names a folder holding a prefix made once by wineboot, which every
# lane's prefix is copied from (a copy takes a second, a boot about 20 s): the
# first lane to need it makes it, under a lock, while the others wait.
# --dpi sets the prefix's display scale (LogPixels, 96 is 100 %). --two-monitors
# runs the X server of Xorg's dummy driver (Xvfb has one RandR output whatever its
# screens) with two outputs set by xrandr: the primary monitor 1280x1024 and a
# 1024x768 one left of it and 128 pixels lower, which Windows programs see at
# (-1024,128)-(0,896). Xorg runs as root, as CI does. Both belong to the state
# dir's own prefix, so the default environment keeps one 1280x1024 monitor at 96.
set -euo pipefail

usage() { echo "usage: $0 start|stop <state-dir> [--use-display]" >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1
state=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
use_display=0
dpi=""
two_monitors=0
template=""
while [ $# -gt 0 ]; do
  case "$1" in
    --use-display) use_display=1;;
    --dpi) [ $# -ge 2 ] || usage; dpi=$2; shift;;
    --two-monitors) two_monitors=1;;
    --template) [ $# -ge 2 ] || usage; template=$(mkdir -p "$2" && cd "$2" && pwd); shift;;
    *) usage;;
  esac
  shift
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

# A process that runs (an ended child not yet reaped is a zombie).
alive() {
  local stat
  stat=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [ -n "$stat" ] && [ "${stat#Z}" = "$stat" ]
}

display_answers() { DISPLAY=$1 xdpyinfo >/dev/null 2>&1; }

xorg_config() {
  cat <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2304 1024
  EndSubSection
EndSection
CONF
}

# The two monitors of --two-monitors on the dummy driver's outputs. Right after the
# server starts a change may not hold: set, look, and set again.
set_outputs() {
  local d=$1 try
  DISPLAY=$d xrandr --addmode DUMMY1 1024x768 || return 1
  for try in 1 2 3 4 5; do
    DISPLAY=$d xrandr --fb 2304x1024 || true
    DISPLAY=$d xrandr --output DUMMY1 --mode 1024x768 --pos 0x128 || true
    DISPLAY=$d xrandr --output DUMMY0 --mode 1280x1024 --pos 1024x0 --primary || true
    local now
    now=$(DISPLAY=$d xrandr)
    if grep -q "^DUMMY0 connected primary 1280x1024+1024+0" <<<"$now" &&
       grep -q "^DUMMY1 connected 1024x768+0+128" <<<"$now"; then
      return 0
    fi
    sleep 0.3
  done
  return 1
}

start_xvfb() {
  local n
  for n in $(seq 91 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    if [ "$two_monitors" = 1 ]; then
      xorg_config >"$state/xorg.conf"
      Xorg ":$n" -config "$state/xorg.conf" -noreset -nolisten tcp -novtswitch -sharevts \
        -logfile "$state/xorg.log" >>"$log" 2>&1 &
    else
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >>"$log" 2>&1 &
    fi
    local pid=$!
    local i owner
    for i in $(seq 1 100); do
      # Ours only when the server's lock names our process: lanes start side by
      # side, and the loser of a race for this number must not take the winner's
      # server for its own (the loser, ended but not yet reaped, still answers
      # kill -0).
      owner=$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null || true)
      [ -n "$owner" ] && [ "$owner" != "$pid" ] && break   # lost the race: next number
      if [ "$owner" = "$pid" ] && display_answers ":$n"; then
        if [ "$two_monitors" = 1 ] && ! set_outputs ":$n" >>"$log" 2>&1; then
          echo "wine_env: xrandr could not set the two monitors (see $log)" >&2
          kill "$pid" 2>/dev/null || true
          return 1
        fi
        echo "DISPLAY=:$n"
        echo "XVFB_PID=$pid"
        return 0
      fi
      alive "$pid" || break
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
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then WINEPREFIX=$WINEPREFIX "$WINESERVER" -k >/dev/null 2>&1 || true; fi
    if [ -n "${XVFB_PID:-}" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
      kill "$XVFB_PID" 2>/dev/null || true
      for _ in $(seq 1 50); do kill -0 "$XVFB_PID" 2>/dev/null || break; sleep 0.1; done
    fi )
  rm -f "$envfile"
}

# wineboot makes a prefix in the folder $1.
boot_prefix() {
  local into=$1 server=$2 display=$3 scale=$4
  rm -rf "$into"
  echo "wine_env: creating the Wine prefix $into (once; about 20 s, minutes when emulated)"
  local started=$SECONDS
  # A 64-bit prefix: the x86-64 programs run in it natively, the 32-bit ones in its
  # 32-bit half (syswow64). Made by the 64-bit wineboot, which is quick even where
  # 32-bit code runs emulated.
  local boot=(env WINEARCH=win32 wine wineboot -i)
  if [ -x /usr/lib/wine/wine64 ]; then
    boot=(env WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 wineboot -i)
  fi
  # Mono and Gecko are not wanted (and cannot be downloaded here).
  if ! DISPLAY=$display WINEPREFIX=$into WINESERVER=$server \
       WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
       timeout $((300 * scale)) "${boot[@]}" >>"$log" 2>&1; then
    echo "wine_env: wineboot reported a failure (see $log); waiting for the boot to settle" >&2
  fi
  # wineboot may leave work running: wait for this prefix's server to end, so
  # that nothing writes into the prefix any more (it may be copied next).
  DISPLAY=$display WINEPREFIX=$into timeout $((300 * scale)) "$server" -w >>"$log" 2>&1 || true
  if [ ! -f "$into/system.reg" ] || [ ! -d "$into/drive_c/windows/system32" ]; then
    echo "wine_env: the prefix was not created (see $log)" >&2
    return 1
  fi
  touch "$into/.orvo-ready"
  echo "wine_env: prefix ready in $((SECONDS - started)) s"
}

make_prefix() {
  local server=$1 display=$2 scale=$3
  [ -f "$prefix/.orvo-ready" ] && return 0
  if [ -z "$template" ]; then
    boot_prefix "$prefix" "$server" "$display" "$scale"
    return
  fi
  # One lane boots the template; the others wait on the lock and find it ready.
  local made=$template/prefix
  (
    flock 9
    [ -f "$made/.orvo-ready" ] || boot_prefix "$made" "$server" "$display" "$scale"
  ) 9>"$template/.lock" || return 1
  rm -rf "$prefix" "$prefix.tmp"
  # A copy is a prefix of its own: its server is found by the copy's folder, and
  # the links inside (dosdevices) are relative or point at the Unix root.
  copy_prefix "$made" "$prefix.tmp" && mv "$prefix.tmp" "$prefix" || {
    echo "wine_env: could not copy the prefix $made to $prefix" >&2
    rm -rf "$prefix.tmp"
    return 1
  }
  echo "wine_env: prefix $prefix copied from $made"
}

# A prefix is 1.3 GB, nearly all of it Wine's libraries and programs, which nothing
# writes: the copy shares those files with the template (hard links) and has its
# own of everything else (the registry, win.ini, the users' folders...), which
# programs rewrite in place.
copy_prefix() {
  local from=$1 to=$2
  cp -al "$from" "$to" || return 1
  local shared='.*/drive_c/windows/\(system32\|syswow64\|winsxs\)/.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|tlb\|nls\|vxd\)'
  local file
  while IFS= read -r -d '' file; do
    cp -p "$file" "$file.own" && mv -f "$file.own" "$file" || return 1
  done < <(find "$to" -type f ! -regex "$shared" -print0)
}

# The prefix's display scale, written at every start (the prefix is kept between
# runs); each Wine process reads it as it starts.
set_display_keys() {
  local server=$1 display=$2 scale=$3
  [ -n "$dpi" ] || return 0
  local loader=wine
  [ -x /usr/lib/wine/wine64 ] && loader=/usr/lib/wine/wine64
  local keys=()
  [ -n "$dpi" ] && keys+=("HKCU\\Control Panel\\Desktop|LogPixels|REG_DWORD|$dpi")
  local k key name type value
  for k in "${keys[@]}"; do
    IFS='|' read -r key name type value <<<"$k"
    DISPLAY=$display WINEPREFIX=$prefix WINESERVER=$server WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=" timeout $((120 * scale)) \
      "$loader" reg add "$key" /v "$name" /t "$type" /d "$value" /f >>"$log" 2>&1 || {
      echo "wine_env: could not set $name in $prefix (see $log)" >&2
      return 1
    }
  done
  # The helper processes that read the old values go with this server.
  DISPLAY=$display WINEPREFIX=$prefix "$server" -k >>"$log" 2>&1 || true
  DISPLAY=$display WINEPREFIX=$prefix timeout $((60 * scale)) "$server" -w >>"$log" 2>&1 || true
  echo "wine_env: LogPixels $dpi"
}

case "$action" in
  start)
    command -v wine >/dev/null || { echo "wine_env: wine is not installed (scripts/setup.sh)" >&2; exit 1; }
    stop_env   # a stale environment of an interrupted run
    : >"$log"
    server=$(pick_wineserver)
    scale=$(time_scale)
    if [ "$two_monitors" = 1 ]; then
      for tool in Xorg xrandr; do
        command -v $tool >/dev/null || { echo "wine_env: $tool is not installed (scripts/setup.sh)" >&2; exit 1; }
      done
    fi
    if [ "$use_display" = 1 ] && [ -n "${DISPLAY:-}" ] && display_answers "$DISPLAY"; then
      display_lines="DISPLAY=$DISPLAY"$'\n'"XVFB_PID="
    else
      display_lines=$(start_xvfb)
    fi
    xvfb_pid=$(echo "$display_lines" | sed -n 's/^XVFB_PID=//p')
    display=$(echo "$display_lines" | sed -n 's/^DISPLAY=//p')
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
    if ! set_display_keys "$server" "$display" "$scale"; then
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
