#!/usr/bin/env bash
# Checks the Windows build in $1 (install/win of the build directory): where Wine is installed,
# runs the setup file lookups through the real GetPrivateProfileString. Exit 77 (skipped) when
# the cross compiler is not installed.
set -euo pipefail
out="${1:?usage: cross_build.sh WIN_BUILD_DIR}"
if ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
  echo "skipped: x86_64-w64-mingw32-g++ not installed (Debian: g++-mingw-w64-x86-64-win32 libz-mingw-w64-dev)"
  exit 77
fi
for f in install.exe setup/libqx_setup.a tests/profile_check.exe; do
  [ -f "$out/$f" ] || { echo "FAIL: $out/$f was not built"; exit 1; }
done
echo "built $out/install.exe for Windows"
wine=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null || true)
if [ -z "$wine" ]; then
  echo "Wine not installed (Debian: wine64): the Windows lookups were not run"
  exit 0
fi
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" "$out/tests/profile_check.exe"
