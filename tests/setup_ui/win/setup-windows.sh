#!/bin/sh
# Runs setup_window_driver (the real plug-in in the host simulator, its setup windows worked by
# window messages) under Wine on a private X server, inside a Wine virtual desktop so that the
# windows get their caption bars, then turns its screenshots into PNG files.
#   setup-windows.sh DRIVER PLUGIN OUT_DIR WINE_RUNNER
# WINEPREFIX names the prefix (created by WINE_RUNNER, cmake/wine-run.sh, when missing).
# Exit 77 (skipped) only without xvfb-run.
set -u
driver=$1
plugin=$2
out=$3
runner=$4
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run (package xvfb) is needed"
  exit 77
fi
mkdir -p "$out"
rm -f "$out"/setup.* "$out"/options.* "$out"/assign.* "$out"/progress.*
# Creates the prefix once, with the output detached.
sh "$runner" "$WINEPREFIX" cmd /c exit </dev/null >/dev/null 2>&1
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d;winmm=n,b"
# Every program of this prefix runs in one virtual desktop of the screen's size.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
# A crash prints its backtrace instead of waiting for someone to close Wine's crash dialog.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# The desktop process of an earlier run belongs to an X server that is gone: start afresh.
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1

log="$out/setup-windows.log"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  wineserver -p 30 </dev/null >/dev/null 2>&1
  wine "$1" "$(winepath -w "$2")" "$(winepath -w "$3")"
  status=$?
  wineserver -k >/dev/null 2>&1
  exit $status
' sh "$driver" "$plugin" "$out" >"$log" 2>&1
status=$?
cat "$log"
# A crash inside Wine may still end with status 0: the run counts only when the driver reached
# its summary with nothing failed.
if ! grep -q "^ *summary setup windows: [0-9]* expectations met, 0 failed, 0 skipped; 0 host-interface errors" "$log"; then
  echo "the driver did not finish cleanly"
  [ $status -ne 0 ] || status=1
fi
for shot in setup options assign progress; do
  if [ -f "$out/$shot.bmp" ] && command -v convert >/dev/null 2>&1; then
    convert "$out/$shot.bmp" "$out/$shot.png" && rm -f "$out/$shot.bmp"
  fi
done
echo "screenshots: $(ls "$out" 2>/dev/null | tr '\n' ' ')"
exit $status
