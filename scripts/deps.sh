#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, asking dpkg first so that a
# machine that has them all is left alone.
set -euo pipefail
packages=(cmake g++ make pkg-config libsdl2-dev libepoxy-dev libfreetype-dev fonts-dejavu-core
  libvorbis-dev libogg-dev libgtest-dev googletest libgl1-mesa-dri libegl1 libegl-mesa0
  python3 xvfb xdotool x11-utils openbox imagemagick clang-format)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == *"install ok installed"* ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
fi
