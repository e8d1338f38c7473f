#!/usr/bin/env bash
# `cpack -G DEB` makes a package whose dependencies cover every library the programs load, and
# qx unpacked from it into a scratch root starts and quits.
# Usage: deb.sh BUILD_DIR
source "$(dirname "$0")/../../tests/e2e/lib/tmux.sh"
build=$(cd "${1:-build}" && pwd)
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps objdump; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed (Debian: dpkg-dev, binutils)"; exit 77; }
done
(cd "$build" && cpack -G DEB -B "$TM_TMP/pkg" >"$TM_TMP/cpack.log" 2>&1) || { cat "$TM_TMP/cpack.log"; fail "cpack failed"; }
deb=$(ls "$TM_TMP"/pkg/qx_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made"
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package has no dependencies"
names=" $(sed 's/ *([^)]*)//g; s/,/ /g' <<<"$depends") "  # the package names alone

root="$TM_TMP/root"
dpkg -x "$deb" "$root"
for f in usr/bin/qx usr/games/mothscan usr/share/man/man1/qx.1.gz; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
# Every library a program needs comes from a package that is named in Depends.
for prog in "$root/usr/bin/qx" "$root/usr/games/mothscan"; do
  for lib in $(objdump -p "$prog" | awk '$1 == "NEEDED" {print $2}'); do
    path=$(ldconfig -p | awk -v l="$lib" '$1 == l {print $NF; exit}')
    [ -n "$path" ] || fail "$lib of $prog is not on this system"
    pkg=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$pkg" ] || pkg=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$pkg" ] || fail "no package holds $path"
    [[ "$names" == *" $pkg "* ]] || fail "$lib ($pkg) is missing from Depends: $depends"
  done
done

export QX="$HOME/qxhome" QXDRIVES="C=$TM_TMP" QX_TIME_SCALE=0.01
mkdir -p "$QX"
tm_start 80 25 "'$root/usr/bin/qx'"
tm_wait_row 25 '1Help'
qx_quit
echo ok
