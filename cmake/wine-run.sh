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
# Under one lock: create the prefix once, and start and warm up the server once. Exit code 0 from
# `wineserver -p` means this call started the server: its service processes and the COM server
# are then started with our output detached, before any program runs. Without the lock a second
# program could start them itself and keep its caller's output pipe open for the server's
# lifetime.
# The lock's descriptor is closed for every command run under it (9>&-): the wineserver and its
# helpers live on after this script, and one that inherited the descriptor would hold the lock.
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 9>&-
    wineserver -w </dev/null >/dev/null 2>&1 9>&-
  fi
  # Wine links each user's Documents to the Unix home, which every prefix and every test running
  # at the same time would then share: one test's log file ("Miravent.log" lives there) would be
  # held open by another's plug-in. Each prefix gets a Documents folder of its own.
  for documents in "$WINEPREFIX"/drive_c/users/*/Documents; do
    if [ -L "$documents" ]; then rm -f "$documents" && mkdir -p "$documents"; fi
  done
  if wineserver -p 60 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
    wine net start rpcss </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX.lock.d/lock"
exec wine "$@"
