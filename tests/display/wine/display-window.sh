#!/bin/sh
# Runs the Windows trovia-display under Wine on a private X server, lets the real plug-in in the
# host simulator connect to it and move a fader, go away, come back and move it again, then takes
# a screenshot of the screen and checks the lines the display took.
#   display-window.sh BUILD_DIR SCRIPT OUT_DIR WINE_RUNNER
# WINEPREFIX names the prefix (created by WINE_RUNNER, cmake/wine-run.sh, when missing).
# Exit 77 (skipped) without xvfb-run or ImageMagick's import.
set -u
build=$1
script=$2
out=$3
runner=$4
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v import >/dev/null 2>&1; then
  echo "skipped: xvfb-run and import (packages xvfb, imagemagick) are needed"
  exit 77
fi
mkdir -p "$out"
rm -f "$out/display-echo.txt" "$out/display.png"
# Creates the prefix once and warms its server, with the output detached.
sh "$runner" "$WINEPREFIX" cmd /c exit </dev/null >/dev/null 2>&1
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winmm=n,b"

xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  build=$1; script=$2; out=$3
  echo_file=$(winepath -w "$out/display-echo.txt")
  # The first GUI program in a fresh prefix may never get going (Wine sets up its desktop
  # meanwhile): a display that has not created its pipe after 20 s is started once more.
  for attempt in 1 2; do
    wine "$build/tools/display/trovia-display.exe" --echo "$echo_file" &
    display=$!
    tries=0
    while ! grep -q "^# listening" "$out/display-echo.txt" 2>/dev/null && [ $tries -lt 200 ]; do
      sleep 0.1; tries=$((tries + 1))
    done
    grep -q "^# listening" "$out/display-echo.txt" 2>/dev/null && break
    echo "display attempt $attempt: no pipe after 20 s"
    kill $display 2>/dev/null
    wine taskkill /f /im trovia-display.exe >/dev/null 2>&1
  done
  wine "$build/tools/host-sim/trovia-host-sim.exe" --plugin "$(winepath -w "$build/src/host/Trovia.acsrf")" \
       --quiet "$(winepath -w "$script")" &
  simulator=$!
  # The screenshot while the plug-in is still connected, once the fader line has arrived.
  tries=0
  while ! grep -q "^FVolume Dialogue : -5.00" "$out/display-echo.txt" 2>/dev/null && [ $tries -lt 150 ]; do
    sleep 0.1; tries=$((tries + 1))
  done
  sleep 0.3
  import -window root "$out/display.png"
  wait $simulator
  status=$?
  kill $display 2>/dev/null
  wine taskkill /f /im trovia-display.exe >/dev/null 2>&1
  exit $status
' sh "$build" "$script" "$out"
status=$?
echo "display took:"
cat "$out/display-echo.txt" 2>/dev/null
echo "screenshot: $out/display.png"
[ $status -eq 0 ] || { echo "the host simulator failed ($status)"; exit 1; }
grep -q "^FVolume Dialogue : -10.00" "$out/display-echo.txt" || { echo "no fader line"; exit 1; }
# The second line came over the plug-in's second connection.
grep -q "^FVolume Dialogue : -5.00" "$out/display-echo.txt" || { echo "no line after reconnecting"; exit 1; }
grep -q "^L " "$out/display-echo.txt" || { echo "no layer line"; exit 1; }
[ -s "$out/display.png" ] || { echo "no screenshot"; exit 1; }
