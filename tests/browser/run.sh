#!/usr/bin/env bash
# The function reference in a real browser: the host simulator runs the example that presses a
# viewFunctions key (an X-Touch and a generic controller), then headless Chromium opens both pages,
# takes screenshots, switches a tab through its link and prints to PDF (reference_pages.js).
# Screenshots and PDFs stay in OUTPUT_DIR. Exits 77 (skipped) when a tool is missing.
#   run.sh HOST_SIM PLUGIN EXAMPLE OUTPUT_DIR
set -uo pipefail
sim=$1 plugin=$2 example=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)

chromium=""
for candidate in chromium chromium-browser; do
  if command -v "$candidate" >/dev/null 2>&1; then chromium=$(command -v "$candidate"); break; fi
done
for tool in node pdftotext; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
if [ -z "$chromium" ]; then
  echo "SKIPPED: chromium is not installed (scripts/setup.sh installs it)"
  exit 77
fi

rm -rf "$out"
mkdir -p "$out"
home="$out/home"
if ! "$sim" --plugin "$plugin" --home "$home" --quiet "$example"; then
  echo "FAIL: the host simulator could not make the pages"
  exit 1
fi
pages="$home/AppData/Local/com.zelvane.trovia/html"
exec node "$here/reference_pages.js" "$chromium" "$out" "$pages/xtouch.html" "$pages/generic.html"
