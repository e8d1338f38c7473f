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
out=$(cd "$out" && pwd)
for f in install.exe setup/libqx_setup.a tests/profile_check.exe; do
  [ -f "$out/$f" ] || { echo "FAIL: $out/$f was not built"; exit 1; }
done
echo "built $out/install.exe for Windows"
export WINEPREFIX="$out/wineprefix"
source "$(dirname "$0")/tests/lib/wine.sh"
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
  echo "Wine not installed (Debian: wine64): the Windows lookups were not run"
  exit 0
fi
# The prefix stays for the next run; its server, the programs it started and the socket
# directory go on every way out. The user's own home is left alone.
tmp=$(mktemp -d)
trap 'wine_stop_server; rm -rf "$tmp"' EXIT
export HOME=$tmp/home
mkdir -p "$HOME"
wine_start_server "$tmp"
status=0
"$wine" "$out/tests/profile_check.exe" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: profile_check.exe under Wine ended with status $status"; exit 1; }
