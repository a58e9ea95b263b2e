#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a target needs, only those that are missing.
# Usage: install-deps.sh build|run|bench|figures|fuzz|deb
set -euo pipefail

build=(build-essential cmake pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev fonts-dejavu-core
  libpng-dev libacl1-dev libattr1-dev libxcb1-dev libxcb-shm0-dev libwayland-dev qt6-base-private-dev xvfb weston qt6-wayland xdg-utils shared-mime-info libglib2.0-bin desktop-file-utils
  libmeshoptimizer-dev
  librsvg2-bin appstream file libassimp-dev at-spi2-core python3-pyatspi dbus-daemon qt6-gtk-platformtheme)
case "${1:-build}" in
  build) want=("${build[@]}") ;;
  run) want=("${build[@]}") ;;
  bench) want=("${build[@]}" libbenchmark-dev libplib-dev assimp-utils python3) ;;
  figures) want=("${build[@]}" libbenchmark-dev libplib-dev openbox xdotool x11-utils assimp-utils python3) ;;
  fuzz) want=("${build[@]}" clang libclang-rt-dev) ;;
  deb) want=("${build[@]}" dpkg-dev fakeroot lintian file) ;;
  *) echo "install-deps.sh: unknown set '$1'" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps.sh: need root or sudo for apt-get" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
