#!/usr/bin/env bash
# Builds the installer's portable library for Windows with mingw-w64 into $1 (a scratch build
# directory) and, where Wine is installed, runs the setup file lookups through the real
# GetPrivateProfileString. Exit 77 (skipped) when the cross compiler is not installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:?usage: cross_build.sh BUILD_DIR}" && cd "$1" && pwd)"
if ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
  echo "skipped: x86_64-w64-mingw32-g++ not installed (Debian: g++-mingw-w64-x86-64-win32 libz-mingw-w64-dev)"
  exit 77
fi
cmake -S "$root/install/tests/win" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j2
echo "built $out/setup/libqx_setup.a for Windows"
wine=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null || true)
if [ -z "$wine" ]; then
  echo "Wine not installed (Debian: wine64): the Windows lookups were not run"
  exit 0
fi
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" "$out/profile_check.exe"
