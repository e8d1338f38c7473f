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
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "qx is not built for this machine"
grep -q 'install\.exe' <<<"$(dpkg-deb -c "$deb")" && fail "the Windows program is in the qx package"
# The Windows program is the same on every machine: a package of its own, for all of them.
if [ -f "$build/install/win/install.exe" ]; then
  data=$(ls "$TM_TMP"/pkg/qx-installer-data_*_all.deb 2>/dev/null | head -1)
  [ -n "$data" ] || fail "no qx-installer-data package made"
  [ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "qx-installer-data is not Architecture: all"
  [ -z "$(dpkg-deb -f "$data" Depends)" ] || fail "qx-installer-data depends on something"
  grep -q ' \./usr/share/qx/install\.exe$' <<<"$(dpkg-deb -c "$data")" || fail "qx-installer-data lacks install.exe"
fi
# The README's apt line names the packages cpack makes, in the directory run.sh and test.sh
# build (the line runs on CI, package/tests/readme_install.sh).
readme=$(grep -E '^    \$sudo apt install ' README.md)
made=$(cd "$TM_TMP/pkg" && ls *.deb | sed 's|^|./build-run/|' | sort | tr '\n' ' ')
named=$(grep -oE '\./build-run/[^ ]+\.deb' <<<"$readme" | sort | tr '\n' ' ')
[ "$(dpkg --print-architecture)" != amd64 ] || [ "$made" = "$named" ] ||
  fail "the README installs $named; cpack makes $made"
for script in run.sh test.sh; do
  grep -q -- '-B build-run ' "$script" || fail "$script does not build into build-run, as the README says"
done
# Each package says under what licence it may be passed on, and what changed.
for pkg in "$TM_TMP"/pkg/*.deb; do
  name=$(dpkg-deb -f "$pkg" Package)
  list=$(dpkg-deb -c "$pkg")
  for f in copyright changelog.gz; do
    grep -q " \./usr/share/doc/$name/$f\$" <<<"$list" || fail "$name lacks /usr/share/doc/$name/$f"
  done
done
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package has no dependencies"
names=" $(sed 's/ *([^)]*)//g; s/,/ /g' <<<"$depends") "  # the package names alone

root="$TM_TMP/root"
dpkg -x "$deb" "$root"
for f in usr/bin/qx usr/games/mothscan usr/share/man/man1/qx.1.gz usr/share/applications/qx.desktop; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
grep -qx 'Terminal=true' "$root/usr/share/applications/qx.desktop" || fail "qx.desktop does not ask for a terminal"
zcat "$root/usr/share/doc/qx/changelog.gz" | head -1 | grep -q "^qx ($(dpkg-deb -f "$deb" Version))" ||
  fail "the changelog's latest entry is not version $(dpkg-deb -f "$deb" Version)"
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
