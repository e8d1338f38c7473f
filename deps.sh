#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (as root or through sudo).
set -euo pipefail
pkgs=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      zlib1g-dev libssl-dev libvterm-dev libncurses-dev libasound2-dev libattr1-dev tmux zip
      dpkg-dev file man-db groff-base lintian
      g++-mingw-w64-x86-64-win32 libz-mingw-w64-dev wine64
      xvfb xdotool imagemagick fonts-liberation
      clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
