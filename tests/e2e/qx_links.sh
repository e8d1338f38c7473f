#!/usr/bin/env bash
# Links and other hostile trees, as a user meets them: F8 with All takes links but never touches
# what they point to; F5 over a link replaces the link; F6 of a marked link to a directory moves
# the link; the tree cache as a link is replaced, its target untouched; F5 of a tree with a FIFO
# and a directory link names what it passed over; F8 of a tree past the path limit says what
# stays; Shift-F9 says when QX.INI cannot be written.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome" XDG_CACHE_HOME="$HOME/cache"
t="$TM_TMP"
out="$t/outside"
mkdir -p "$QX" "$XDG_CACHE_HOME" "$out/dir" "$t/c/SUB" "$t/d" "$t/e" "$t/f/DEST" "$t/g" "$t/h/T/REAL"
printf 'read-only outside' > "$out/ro.txt"
chmod 444 "$out/ro.txt"
printf 'plain outside' > "$out/plain.txt"
printf 'in' > "$out/dir/in.txt"
# C: a directory of links to files and a directory outside.
ln -s "$out/ro.txt" "$t/c/SUB/ro"
ln -s "$out/plain.txt" "$t/c/SUB/.dot"
ln -s "$out/dir" "$t/c/SUB/dlink"
# D: a link where a copy will arrive; E: the file to copy there.
ln -s "$out/plain.txt" "$t/d/x.txt"
printf 'the new x' > "$t/e/x.txt"
# F: a link to the outside directory, and where it is moved to.
ln -s "$out/dir" "$t/f/OUTLNK"
# G: a tree deeper than a DOS path can name.
deep="$t/g/TOP"
mkdir -p "$deep"
printf 'top' > "$deep/top.txt"
for i in $(seq 40); do deep="$deep/D"; done
mkdir -p "$deep"
printf 'bottom' > "$deep/bottom.txt"
# H: a tree with a FIFO and a link to a directory.
printf 'a' > "$t/h/T/a.txt"
mkfifo "$t/h/T/PIPE"
ln -s "$t/h/T/REAL" "$t/h/T/DLINK"
export QXDRIVES="C=$t/c;D=$t/d;E=$t/e;F=$t/f;G=$t/g;H=$t/h"

outside_untouched() {
  [ "$(stat -c %a "$out/ro.txt")" = 444 ] || fail "the read-only target became $(stat -c %a "$out/ro.txt")"
  [ "$(cat "$out/ro.txt")" = 'read-only outside' ] || fail "ro.txt changed"
  [ "$(cat "$out/plain.txt")" = 'plain outside' ] || fail "plain.txt changed"
  [ "$(cat "$out/dir/in.txt")" = in ] || fail "the outside directory changed"
  if command -v getfattr >/dev/null; then
    getfattr -n user.DOSATTRIB "$out/plain.txt" 2>/dev/null | grep -q DOSATTRIB &&
      fail "an attribute was written onto a link's target"
  fi
  return 0
}
left_drive() {
  until_true "no drive box" off_screen 'Choose +drive'
  tm_keys M-F1
  tm_wait 'Choose +drive'
  tm_bytes "$1"
  tm_wait_row 1 "^[^╗]* ${1^^}:\\\\ "
}
is_link() { [ -L "$1" ]; }
is_gone() { [ ! -e "$1" ] && [ ! -L "$1" ]; }

tm_start 80 25 "cd '$t/c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'

# F8 on SUB, All at the NOT EMPTY question: the links go, their targets stay as they were.
tm_keys F8
tm_wait "Do you wish to delete"
tm_keys Enter
tm_wait 'Following subdirectory is NOT EMPTY'
tm_bytes a
until_true "SUB deleted" is_gone "$t/c/SUB"
outside_untouched

# F5 of E:\x.txt onto D:\x.txt, a link: Overwrite replaces the link with the copy.
tm_keys M-F2
tm_wait 'Choose +drive'
tm_bytes d
tm_wait '═ D:\\ ═'
left_drive e
tm_keys F5
tm_wait 'Copy "x.txt"'
tm_keys Enter
tm_wait 'already EXISTS'
tm_bytes o
until_true "the link replaced by the copy" test -f "$t/d/x.txt" -a ! -L "$t/d/x.txt"
[ "$(cat "$t/d/x.txt")" = 'the new x' ] || fail "the copy is not whole"
outside_untouched

# F6 of the marked link OUTLNK into F:\DEST: the link itself moves.
left_drive f
tm_keys End
tm_wait_row 22 '^║OUTLNK'
tm_keys Insert F6
tm_wait 'Rename or move 1 Directories'
tm_bytes 'F:\DEST'
tm_keys Enter
until_true "the link moved" is_link "$t/f/DEST/OUTLNK"
is_gone "$t/f/OUTLNK" || fail "the link is still in F:\\"
outside_untouched

# The tree cache of F: made by the tree view, then a link to an outside file put in its place:
# a new directory drops the cache without touching the file.
tm_keys M-F10
tm_wait 'Speed search'
tm_keys Escape
until_true "the tree view closed" off_screen 'Speed search'
cache=$(ls "$XDG_CACHE_HOME"/qx/treeinfo-*.qxd | head -1)
[ -f "$cache" ] || fail "no tree cache was made"
rm "$cache"
ln -s "$out/ro.txt" "$cache"
tm_keys F7
tm_wait 'Create the directory'
tm_bytes NEWDIR
tm_keys Enter
until_true "the directory made" test -d "$t/f/NEWDIR"
outside_untouched

# F5 of H:\T to D: names the FIFO and the directory link it passes over.
left_drive h
tm_keys F5
tm_wait 'Copy "T"'
tm_keys Enter
tm_wait 'Unable to Copy/Move'
tm_wait 'DLINK|PIPE'
tm_keys Enter
tm_wait 'Unable to Copy/Move'
tm_keys Enter
until_true "a.txt copied" test -f "$t/d/T/a.txt"
[ -e "$t/d/T/PIPE" ] && fail "the FIFO was copied"

# F8 of G:\TOP with All: what is reached goes, and the message says where the rest stays.
left_drive g
tm_keys F8
tm_wait "Do you wish to delete"
tm_keys Enter
tm_wait 'Following subdirectory is NOT EMPTY'
tm_bytes a
tm_wait 'Path too long'
tm_wait 'could not be reached and stays in'
tm_keys Enter
[ -f "$deep/bottom.txt" ] || fail "the unreachable file went"
is_gone "$t/g/TOP/top.txt" || fail "the reachable file stayed"

# Shift-F9 with a directory where QX.INI belongs: the save says it could not.
rm -f "$QX/QX.INI"
mkdir "$QX/QX.INI"
tm_keys S-F9
tm_wait 'Do You wish to save current setup'
tm_keys Enter
tm_wait "Can't create file:"
tm_wait 'QX\.INI'
tm_keys Enter
until_true "the message to close" off_screen "Can't create file:"
rmdir "$QX/QX.INI"

tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
