#!/bin/sh
# Runs a Windows program under Wine with the build tree's own prefix.
#
# The prefix lives beside the build (never ~/.wine) and is created once, under a lock, so parallel
# test launches do not race to create it. Mono and Gecko are switched off: their installer prompt
# would block a headless run forever. A persistent wineserver whose output goes to /dev/null keeps
# Wine's helper processes from holding the caller's output pipe open after each program ends.
set -u
# Usage: wine-run.sh PREFIX PROGRAM [ARGS...]
if [ $# -lt 2 ]; then
  echo "usage: wine-run.sh PREFIX PROGRAM [ARGS...]" >&2
  exit 2
fi
TROVIA_WINEPREFIX=$1
shift
export WINEPREFIX="$TROVIA_WINEPREFIX"
export WINEARCH=win64
export WINEDEBUG=-all
case "${WINEDLLOVERRIDES:-}" in
  "") export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d" ;;
  *) export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d;$WINEDLLOVERRIDES" ;;
esac

mkdir -p "$WINEPREFIX.lock.d"
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
  fi
) 9>"$WINEPREFIX.lock.d/lock"

# Exit code 0: this call started the server, so warm up its helpers with our output detached:
# the service processes and the COM server a program's first COM call would otherwise start
# holding that program's output pipe for as long as the server lives.
if wineserver -p 60 </dev/null >/dev/null 2>&1; then
  wine cmd /c exit </dev/null >/dev/null 2>&1
  wine net start rpcss </dev/null >/dev/null 2>&1
fi
exec wine "$@"
