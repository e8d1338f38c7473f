#!/usr/bin/env bash
# Builds the installer's portable library for Windows with mingw-w64 into $1 (a scratch build
# directory); exit 77 (skipped) when the cross compiler is not installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: cross_build.sh BUILD_DIR}"
if ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
  echo "skipped: x86_64-w64-mingw32-g++ not installed (Debian: g++-mingw-w64-x86-64-win32 libz-mingw-w64-dev)"
  exit 77
fi
cmake -S "$root/install/setup" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j2
echo "built $out/libqx_setup.a for Windows"
