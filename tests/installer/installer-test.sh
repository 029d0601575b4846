#!/usr/bin/env bash
# The Windows installer end to end, in a fresh Wine prefix of its own:
#   installer-test.sh SOURCE_DIR BUILD_DIR HOLD_LIBRARY_EXE
#
# 1. scripts/package.sh packs the build (the current version into build/dist, and the same build
#    as version 1.0.0 to upgrade from); the zip holds the installer's files.
# 2. 1.0.0 installs silently into the default plug-in folder; the installed plug-in runs the
#    generic-controller example in the host simulator, which leaves a mapping file and the
#    settings file behind. Further user files are put beside them.
# 3. The current version installs over it into another folder (/D=): every file is where it
#    belongs with the build's contents, the uninstall entry is registered, the user files are
#    untouched.
# 4. With the plug-in held loaded by another process, an installer and the uninstaller stop
#    without changing a file.
# 5. The uninstaller removes the installed files and its entries and leaves every user file.
set -euo pipefail
src=$1
build=$2
hold=$3

prefix=$build/wineprefix-installer
work=$build/installer-test
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"

fail() {
  echo "FAIL: $*"
  exit 1
}
step() { echo "== $*"; }
win() { sh "$src/cmake/wine-run.sh" "$prefix" "$@" </dev/null; }
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
reg_value() { # KEY NAME -> the value's data, or nothing
  win reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 \{1,\}REG_[A-Z_]* \{1,\}//p"
}
same_file() { cmp -s "$1" "$2" || fail "$2 differs from $1"; }
gone() { [ ! -e "$1" ] || fail "$1 is still there"; }
no_leftovers() { # the installer's temporary copies
  local left
  left=$(find "$custom_folder" "$program" -name '*.new')
  [ -z "$left" ] || fail "temporary files were left behind: $left"
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trovia'
product_key='HKLM\Software\Zelvane\Trovia'
version=$(sed -n 's/.*kOwnVersion\[\] = "\([0-9.]*\)".*/\1/p' "$src/src/support/UpdateVersion.h")
[ -n "$version" ] || fail "no version constant in src/support/UpdateVersion.h"

step "pack $version and 1.0.0"
rm -rf "$work"
mkdir -p "$work"
"$src/scripts/package.sh" --build "$build"
"$src/scripts/package.sh" --build "$build" --version 1.0.0 --out "$work/old"
setup=$src/build/dist/Trovia-Setup-$version.exe
old_setup=$work/old/Trovia-Setup-1.0.0.exe
for file in "$setup" "$old_setup"; do [ -s "$file" ] || fail "no $file"; done
# The zip: the plug-in, the display program, every page of html/ and the instructions.
expected=$( (echo Trovia.acsrf; echo trovia-display.exe; echo INSTALL.txt
  cd "$src/html" && find . -type f | sed 's|^\./|html/|') | sort)
listed=$(unzip -Z1 "$src/build/dist/Trovia-$version.zip" | grep -v '/$' |
  sed "s|^Trovia-$version/||" | sort)
[ "$listed" = "$expected" ] || fail "the zip holds other files: $(diff <(echo "$expected") \
  <(echo "$listed") | grep '^[<>]' | tr '\n' ' ')"
unzip -p "$src/build/dist/Trovia-$version.zip" "Trovia-$version/Trovia.acsrf" |
  cmp -s - "$build/src/host/Trovia.acsrf" || fail "the zip's plug-in differs from the build"

step "fresh prefix"
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
rm -rf "$prefix" "$prefix.lock.d"
win cmd /c exit >/dev/null 2>&1
drive=$prefix/drive_c
# Wine links the documents folder to the Unix home; the log fixture must stay inside the prefix.
documents=$(winepath -u "$(win cmd /c echo %USERPROFILE% | tr -d '\r')")/Documents
if [ -L "$documents" ]; then rm "$documents"; fi
mkdir -p "$documents"
roaming=$(winepath -u "$(win cmd /c echo %APPDATA% | tr -d '\r')")
local_data=$(winepath -u "$(win cmd /c echo %LOCALAPPDATA% | tr -d '\r')")
default_folder="$drive/Program Files/Adobe/Common/Plug-ins/ControlSurface"
custom_folder="$drive/Custom Plug-ins/Control Surfaces"
program="$drive/Program Files/Zelvane/Trovia"
html="$drive/ProgramData/com.zelvane.trovia/html"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Trovia Display.lnk"

step "install 1.0.0 silently"
win "$(winpath "$old_setup")" /S || fail "the 1.0.0 installer exited with $?"
same_file "$build/src/host/Trovia.acsrf" "$default_folder/Trovia.acsrf"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = 1.0.0 ] || fail "1.0.0 is not registered"

step "the installed plug-in runs the generic-controller example"
# The test winmm.dll beside the simulator serves the plug-in wherever it is installed.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n,b" win "$build/tools/host-sim/trovia-host-sim.exe" \
  --quiet --plugin 'C:\Program Files\Adobe\Common\Plug-ins\ControlSurface\Trovia.acsrf' \
  "$(winpath "$src/examples/generic-controller.txt")" >"$work/example.txt" 2>&1 ||
  { cat "$work/example.txt"; fail "the example failed against the installed plug-in"; }
grep -q 'expectations met, 0 failed, 0 skipped' "$work/example.txt" ||
  { cat "$work/example.txt"; fail "the example did not run in full"; }
user_files=("$roaming/com.zelvane.trovia/Sim Desk.dat" "$roaming/com.zelvane.trovia/settings-v2.dat")
for file in "${user_files[@]}"; do [ -s "$file" ] || fail "the run left no $file"; done
# The rest of what a user keeps: device settings, the log, the per-user copy of the pages.
mkdir -p "$roaming/com.zelvane.MIDI" "$local_data/com.zelvane.trovia/html"
echo "mode 2" >"$roaming/com.zelvane.MIDI/Sim Desk_cfg.dat"
echo "a user's log" >"$documents/Miravent.log"
echo "<html>filled for the user</html>" >"$local_data/com.zelvane.trovia/html/xtouch.html"
user_files+=("$roaming/com.zelvane.MIDI/Sim Desk_cfg.dat" "$documents/Miravent.log"
  "$local_data/com.zelvane.trovia/html/xtouch.html")
sha256sum "${user_files[@]}" >"$work/user-files.sha256"

step "upgrade to $version into another folder (/D=)"
# /D= takes the rest of the command line unquoted: Wine quotes an argument with blanks, so the
# folder goes in as separate words, which Wine joins with single blanks.
win "$(winpath "$setup")" /S '/D=C:\Custom' 'Plug-ins\Control' 'Surfaces' ||
  fail "the $version installer exited with $?"
same_file "$build/src/host/Trovia.acsrf" "$custom_folder/Trovia.acsrf"
gone "$default_folder/Trovia.acsrf"
same_file "$build/tools/display/trovia-display.exe" "$program/trovia-display.exe"
(cd "$src/html" && find . -type f) | while IFS= read -r page; do
  same_file "$src/html/$page" "$html/$page"
done
[ -s "$shortcut" ] || fail "no Start-menu entry"
no_leftovers
[ "$(reg_value "$uninstall_key" DisplayName)" = Trovia ] || fail "no uninstall entry"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "the entry names no $version"
[ "$(reg_value "$uninstall_key" Publisher)" = Zelvane ] || fail "the entry names no publisher"
[ -s "$drive/$(reg_value "$uninstall_key" DisplayIcon | sed 's/^C://; s|\\|/|g')" ] ||
  fail "the entry's icon is missing"
uninstaller=$(reg_value "$uninstall_key" UninstallString | tr -d '"')
[ -f "$drive/$(echo "${uninstaller#C:}" | tr '\\' /)" ] || fail "no uninstaller at $uninstaller"
size=$(reg_value "$uninstall_key" EstimatedSize)
(( size > $(stat -c %s "$build/src/host/Trovia.acsrf") / 1024 )) ||
  fail "the entry's size $size KB is smaller than the plug-in"
sha256sum --quiet -c "$work/user-files.sha256" || fail "the upgrade changed a user file"

step "a plug-in held by a running program is left alone"
rm -f "$work/ready" "$work/release"
plugin_inode=$(stat -c %i "$custom_folder/Trovia.acsrf")
win "$hold" 'C:\Custom Plug-ins\Control Surfaces\Trovia.acsrf' "$(winpath "$work/ready")" \
  "$(winpath "$work/release")" &
holder=$!
for _ in $(seq 300); do [ -e "$work/ready" ] && break; sleep 0.1; done
[ -e "$work/ready" ] || fail "hold-library did not load the plug-in"
held_status=0
win "$(winpath "$old_setup")" /S || held_status=$?
# _?= runs the uninstaller in place, so its exit code is the run's (the folder as separate words,
# as with /D=).
held_uninstall_status=0
win "$uninstaller" /S '_?=C:\Program' 'Files\Zelvane\Trovia' || held_uninstall_status=$?
touch "$work/release"
wait $holder || fail "hold-library failed"
[ $held_status -ne 0 ] || fail "the installer reported success with the plug-in in use"
[ $held_uninstall_status -ne 0 ] || fail "the uninstaller reported success with the plug-in in use"
[ -f "$program/trovia-display.exe" ] || fail "the uninstaller removed files with the plug-in in use"
[ "$(stat -c %i "$custom_folder/Trovia.acsrf")" = "$plugin_inode" ] || fail "the plug-in was replaced"
no_leftovers
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "the entry was changed"

step "uninstall silently"
win "$uninstaller" /S || fail "the uninstaller exited with $?"
# The uninstaller runs on as a copy of itself; its last step removes the entry.
for _ in $(seq 100); do reg_value "$uninstall_key" DisplayName | grep -q . || break; sleep 0.2; done
[ -z "$(reg_value "$uninstall_key" DisplayName)" ] || fail "the uninstall entry is still there"
[ -z "$(reg_value "$product_key" PluginFolder)" ] || fail "the product key is still there"
gone "$custom_folder/Trovia.acsrf"
gone "$program"
gone "$drive/ProgramData/com.zelvane.trovia"
gone "$shortcut"
sha256sum --quiet -c "$work/user-files.sha256" || fail "the uninstaller changed a user file"

wineserver -k >/dev/null 2>&1 || true
echo "installer: all steps passed"
