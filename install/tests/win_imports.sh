#!/usr/bin/env bash
# install.exe starts on any Windows: it imports only DLLs that every Windows has, nothing that
# ships with a toolchain or with Wine (zlib1.dll, libstdc++-6.dll, libgcc_s_seh-1.dll, ...).
# Usage: win_imports.sh WIN_BUILD_DIR
set -uo pipefail
exe="${1:?usage: win_imports.sh WIN_BUILD_DIR}/install.exe"
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
if ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
  echo "skipped: x86_64-w64-mingw32-g++ not installed (Debian: g++-mingw-w64-x86-64-win32)"
  exit 77
fi
[ -f "$exe" ] || { echo "FAIL: $exe was not built"; exit 1; }
# The system's own DLLs, in lower case.
allowed=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll comdlg32.dll comctl32.dll
          version.dll msvcrt.dll ole32.dll "
imports=$("$objdump" -p "$exe" | awk '$1 == "DLL" && $2 == "Name:" {print tolower($3)}')
[ -n "$imports" ] || { echo "FAIL: no import table read from $exe"; exit 1; }
status=0
for dll in $imports; do
  if [[ "$allowed" != *" $dll "* ]]; then
    echo "FAIL: install.exe imports $dll, which a Windows machine does not have"
    status=1
  fi
done
[ $status -eq 0 ] && echo "ok: install.exe imports only" $imports
exit $status
