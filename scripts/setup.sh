#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again: it only calls
# apt-get when something is missing. Needs root (or sudo) and Debian's package servers.
set -euo pipefail

packages=(
  cmake ninja-build g++ make
  googletest                               # GoogleTest and GoogleMock sources, built per toolchain
  g++-mingw-w64-x86-64-posix               # Windows cross compiler with std::thread
  wine wine64                              # runs the Windows build's tests
  util-linux                               # flock, used to create the Wine prefix once
  clang libclang-rt-14-dev                 # libFuzzer targets
  libbenchmark-dev                         # benchmarks (native-release preset)
  chromium poppler-utils nodejs            # the function reference pages in a real browser
  openssl python3                          # the local HTTPS server of the update download test
  xvfb imagemagick                         # trovia-display under Wine: X server, screenshots
  nsis zip unzip                           # the Windows installer and the zip (scripts/package.sh)
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
