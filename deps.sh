#!/usr/bin/env bash
# Installs what building and running qx needs on Debian 12 (as root or through sudo); with
# --test also what the tests need: GoogleTest and the benchmark library, tmux, fish, the package
# and manual-page tools, the Windows cross compiler, Wine, Xvfb, the image tools and clang
# (the fuzzers).
set -euo pipefail
pkgs=(build-essential cmake pkg-config zlib1g-dev libssl-dev libvterm-dev libncurses-dev
      libasound2-dev libattr1-dev)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev tmux zip
      dpkg-dev file man-db groff-base lintian fish
      g++-mingw-w64-x86-64-win32 libz-mingw-w64-dev wine64
      xvfb xdotool imagemagick fonts-liberation
      clang libclang-rt-14-dev)
case "${1:-}" in
  --test) pkgs+=("${test_pkgs[@]}") ;;
  "") ;;
  *) echo "usage: deps.sh [--test]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
