#!/usr/bin/env bash
# An installed qx works out of the box: with a fresh HOME and no QX.EXT or QX.MNU of the user's,
# Enter on a text file runs the association installed in share/qx (here a stub xdg-open on
# PATH that records what it was given) and F2 shows the installed menu.
# Usage: defaults.sh BUILD_DIR
source "$(dirname "$0")/../../tests/e2e/lib/tmux.sh"
build=$(cd "${1:-build}" && pwd)
prefix="$TM_TMP/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for f in QX.EXT QX.MNU; do
  [ -f "$prefix/share/qx/$f" ] || fail "$f is not installed in share/qx"
done
stubs="$TM_TMP/stubs" c="$TM_TMP/c"
mkdir -p "$stubs" "$c/work"
printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$(pwd)" "$*" >> "%s"\n' "$TM_TMP/xdg-open.log" > "$stubs/xdg-open"
chmod 755 "$stubs/xdg-open"
echo "a note" > "$c/work/note.txt"
qx="env -u QX -u VISUAL -u EDITOR HOME='$HOME' XDG_CONFIG_HOME='$HOME/config' QXDRIVES='C=$c' SHELL=/bin/sh PATH='$stubs':\$PATH '$prefix/bin/qx'"

tm_start 80 25 "cd '$c/work' && $qx"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\WORK>$'
tm_keys Down                     # from ".." to NOTE.TXT
tm_wait 'note +txt|NOTE +TXT'
tm_keys Enter
until_true "xdg-open to be run" test -s "$TM_TMP/xdg-open.log"
[ "$(cat "$TM_TMP/xdg-open.log")" = "$c/work|note.txt" ] || fail "xdg-open got: $(cat "$TM_TMP/xdg-open.log")"
echo "Enter on NOTE.TXT: xdg-open ran in $c/work with: note.txt"
tm_wait_row 24 '^C:\\WORK>$'
tm_keys F2
tm_wait ' User Menu '
for entry in 'P: Pack' 'U: Unpack' 'C: Compare' 'D: Disk usage' 'S: A shell' 'V: Version control'; do
  tm_wait "$entry"
done
echo "F2: the installed menu:"
tm_screen | grep -E '║[PUCDSV]: ' | sed 's/^.*║\([PUCDSV]: [^║]*\)║.*$/  \1/'
tm_keys Escape
until_true "the menu to close" off_screen ' User Menu '
qx_quit
echo ok
