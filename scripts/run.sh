#!/usr/bin/env bash
# The main job: set everything up, build Trovia (natively and for Windows), then load the real
# plug-in into the host simulator and let a virtual controller drive the simulated editor; ends
# with the Windows installer built from what the build made.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh native win64
echo "== package the Windows build"
packaged=$(scripts/package.sh)

echo
echo "Built: build/win64/src/host/Trovia.acsrf (the plug-in for the editor on Windows),"
echo "       build/native/src/host/Trovia.so and build/native/tools/host-sim/trovia-host-sim."
echo
echo "== A virtual X-TOUCH COMPACT switching layers (examples/controller-layers.txt)"
build/native/tools/host-sim/trovia-host-sim examples/controller-layers.txt
echo
echo "== The editor's transport and time display reaching the plug-in (examples/transport-and-time.txt)"
build/native/tools/host-sim/trovia-host-sim examples/transport-and-time.txt
echo
echo "== An X-Touch with its extender: strip names, faders, a bank switch, meters (examples/xtouch-with-extender.txt)"
build/native/tools/host-sim/trovia-host-sim examples/xtouch-with-extender.txt
echo
echo "== The Windows plug-in under Wine, a generic controller on the mixer (examples/generic-controller.txt)"
WINEDLLOVERRIDES="winmm=n,b" cmake/wine-run.sh "$PWD/build/win64/wineprefix" \
  build/win64/tools/host-sim/trovia-host-sim.exe --plugin build/win64/src/host/Trovia.acsrf \
  examples/generic-controller.txt
WINEPREFIX="$PWD/build/win64/wineprefix" wineserver -k 2>/dev/null || true

echo
echo "== The Windows installer (install it on a Windows PC; see README.md, For users)"
echo "$packaged" | sed 's/^package: /  /'
