#!/bin/sh
# The native trovia-display with the native plug-in in the host simulator: the display prints
# each connection and the fader lines of both.
#   display-terminal.sh DISPLAY HOST_SIM PLUGIN SCRIPT
set -u
folder=$(mktemp -d /tmp/trovia-display-XXXXXX)
trap 'kill $display 2>/dev/null; rm -rf "$folder"' EXIT
export TROVIA_DISPLAY_SOCKET="$folder/display.IPC"
"$1" > "$folder/out.txt" 2>&1 &
display=$!
tries=0
while [ ! -S "$TROVIA_DISPLAY_SOCKET" ] && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
"$2" --plugin "$3" --quiet "$4" || { echo "the host simulator failed"; exit 1; }
sleep 0.3
kill $display
wait $display 2>/dev/null
cat "$folder/out.txt"
[ "$(grep -c '^-- Trovia connected' "$folder/out.txt")" -eq 2 ] || { echo "not two connections"; exit 1; }
grep -q '^F: Volume Dialogue : -10.00' "$folder/out.txt" || { echo "no first fader line"; exit 1; }
grep -q '^F: Volume Dialogue : -5.00' "$folder/out.txt" || { echo "no second fader line"; exit 1; }
grep -q '^   Layer 1 | 1' "$folder/out.txt" || { echo "no layer labels"; exit 1; }
