#!/usr/bin/env bash
# The main job: set everything up and build Trovia for Linux (native) and for Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh native win64

echo
echo "Built:"
echo "  build/native/  portable core libraries and native test suites (g++, ASan/UBSan)"
echo "  build/win64/   the same core cross-compiled for 64-bit Windows, with its test suites"
echo "The plug-in itself (Trovia.acsrf) and the host simulator are not built yet: they arrive with"
echo "the host layer. Run scripts/test.sh to run every suite natively and under Wine."
