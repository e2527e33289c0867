#!/usr/bin/env bash
# Runs a Windows program under Wine and passes on its exit code:
#
#   run_wine.sh <program.exe> [args...]
#
# With ORVO_WINE_ENV naming the env file of a running environment (the lane's
# fixture e2e_env<N>_start sets it up under CTest), the program joins that environment: its
# Xvfb, its prefix, its persistent wineserver. Without it, the program gets an
# environment of its own for this one run (a private Xvfb, the prefix
# "wine-env/prefix" beside the program, made once), which is ended afterwards.
# ORVO_WINE_TIMEOUT (seconds, default 1800) bounds the run.
#
# The loader follows the program's machine: an x86-64 program starts with Wine's
# 64-bit loader (plain `wine` would first run the 32-bit one, which is emulated on
# machines whose kernel runs no 32-bit code), an i386 program with `wine`. The
# program learns through ORVO_E2E_EMULATED whether its code runs emulated, and its
# waits stretch by ORVO_E2E_TIME_SCALE (20 when emulated, unless set).
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 <program.exe> [args...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
[ -f "$program" ] || { echo "run_wine: no such program: $program" >&2; exit 2; }

own_state=""
pid=""
cleanup() {
  # Interrupted (CTest's timeout): the program goes too; timeout passes the signal on.
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$own_state" ]; then "$here/wine_env.sh" stop "$own_state" >/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

envfile=${ORVO_WINE_ENV:-}
if [ -z "$envfile" ] || [ ! -f "$envfile" ]; then
  own_state=$(dirname "$program")/wine-env
  "$here/wine_env.sh" start "$own_state"
  envfile=$own_state/env
fi
# shellcheck disable=SC1090
. "$envfile"

machine=$("$here/pe_machine.sh" machine "$program")
loader=wine
[ "$machine" = x86-64 ] && [ -x /usr/lib/wine/wine64 ] && loader=/usr/lib/wine/wine64
if "$here/pe_machine.sh" emulated "$program"; then
  export ORVO_E2E_EMULATED=1
  export ORVO_E2E_TIME_SCALE=${ORVO_E2E_TIME_SCALE:-20}
else
  export ORVO_E2E_EMULATED=0
  export ORVO_E2E_TIME_SCALE=${ORVO_E2E_TIME_SCALE:-1}
fi

cd "$(dirname "$program")"
# The program's output goes through a file: Wine's helper processes (services.exe,
# explorer.exe...) started along with it inherit its output and outlive it, and a
# pipe they hold open would keep CTest waiting. tail follows the file until the
# program has ended.
out=$(mktemp "${TMPDIR:-/tmp}/run_wine.XXXXXX")
timeout "${ORVO_WINE_TIMEOUT:-1800}" "$loader" "$program" "$@" >"$out" 2>&1 </dev/null &
pid=$!
tail -n +1 -f --pid="$pid" "$out" &
follower=$!
set +e
wait "$pid"
code=$?
wait "$follower"
set -e
rm -f "$out"
# ORVO.exe instances that a test started in its work folders and left behind
# would answer the next test's window searches: none outlives its test program.
# Only this run's: other lanes run their own entries in the same folders, each
# in its own prefix.
work_win="Z:$(pwd | tr / '\\')\\e2e-work\\"
[ -n "${ORVO_E2E_ENTRY:-}" ] && work_win="$work_win$ORVO_E2E_ENTRY\\"
for proc in /proc/[0-9]*; do
  # A process may end between the listing and the read: the shell's own message
  # about the vanished file is silenced too.
  cmd=$( { tr '\0' ' ' <"$proc/cmdline"; } 2>/dev/null) || continue
  case $cmd in
    "$work_win"*ORVO.exe*)
      { tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
        kill "${proc#/proc/}" 2>/dev/null || true ;;
  esac
done
[ "$code" = 124 ] && echo "run_wine: $program timed out" >&2
exit "$code"
