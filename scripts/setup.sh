#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine; does nothing when all is there.
# Further packages may be named as arguments (scripts/bench.sh adds its plotting library).
set -euo pipefail
# The x86-64 compiler, wine64 and the 64-bit Mesa libraries are for the 64-bit build (CUBRIX_ARCH=x64).
pkgs=(cmake make g++-mingw-w64-i686 mingw-w64-i686-dev googletest wine wine32:i386 xvfb xauth
      libgl1-mesa-dri:i386 libglx-mesa0:i386 libgl1:i386 xdotool x11-utils imagemagick unzip
      clang-14 libclang-rt-14-dev
      g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 libgl1-mesa-dri libglx-mesa0 libgl1 "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
if ! dpkg --print-foreign-architectures | grep -qx i386; then $SUDO dpkg --add-architecture i386; fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
