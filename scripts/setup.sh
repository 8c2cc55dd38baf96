#!/usr/bin/env bash
# Installs the Debian packages that the build, the demo and the tests need;
# "scripts/setup.sh fuzz" adds what the fuzz targets need, "scripts/setup.sh package"
# what building and checking the Debian packages needs.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools
  qt6-httpserver-dev qt6-websockets-dev qt6-svg-dev
  libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins
  libgl-dev fonts-dejavu-core fontconfig
  xvfb xauth curl
)
# The fuzz targets only: clang and its libFuzzer runtime (scripts/fuzz.sh).
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
# The packages only: dpkg-shlibdeps and file for the dependencies, the two validators.
if [ "${1:-}" = package ]; then
  packages+=(dpkg-dev file desktop-file-utils appstream)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
