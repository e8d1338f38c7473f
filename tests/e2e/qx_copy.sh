#!/usr/bin/env bash
# Copy and move as a user meets them, checked on the host: F5 of files and a directory keeps
# contents, dates and long names; an existing target asks and Skip leaves it; F6 renames with
# the cursor on the new name; F6 of a directory to another drive moves the tree; a full disk
# leaves no partial file.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
export XDG_CACHE_HOME="$HOME/cache"
c="$TM_TMP/c" d="$TM_TMP/d" small="$TM_TMP/small"
mkdir -p "$QX" "$XDG_CACHE_HOME" "$c/Photos/raw" "$c/Music/Album One" "$d" "$small"

mounted=
cleanup() {
  [ -n "$mounted" ] && umount "$small" 2>/dev/null
  tm_cleanup
}
trap cleanup EXIT
# A small file system for the full-disk case, where this machine lets us mount one.
if mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then mounted=1; fi

head -c 300000 /dev/urandom > "$c/Report Final.Text"
printf 'two\n' > "$c/two.txt"
head -c 70000 /dev/urandom > "$c/Photos/Img 01.JPG"
printf 'raw' > "$c/Photos/raw/x.bin"
for n in 1 2 3; do head -c 5000 /dev/urandom > "$c/Music/Album One/Track $n.ogg"; done
head -c 200000 /dev/urandom > "$c/big.bin"
touch -d '2001-02-03 04:05:06' "$c/Report Final.Text" "$c/Photos/Img 01.JPG"
cp -a "$c/Music" "$TM_TMP/music.orig"
export QXDRIVES="C=$c;D=$d;E=$small"

same_file() { [ -f "$2" ] && cmp -s "$1" "$2"; }
mtime() { stat -c %Y "$1"; }

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'
# The right panel shows D:.
tm_keys M-F2
tm_wait 'Choose  drive'
tm_bytes d
tm_wait '═ D:\\ ═'

# Entries: MUSIC, PHOTOS, big.bin, report~ (the long name), two.txt. Mark PHOTOS, the report
# and two.txt.
tm_keys Home Down
tm_wait_row 22 '^║PHOTOS'
tm_keys Insert Down Insert Insert
tm_keys F5
tm_wait 'Copy 2 files and 1 Directories'
tm_wait '♦ D:\\'
tm_keys Enter
until_true "the report on D:" same_file "$c/Report Final.Text" "$d/Report Final.Text"
until_true "the photo on D:" same_file "$c/Photos/Img 01.JPG" "$d/Photos/Img 01.JPG"
until_true "the tree on D:" same_file "$c/Photos/raw/x.bin" "$d/Photos/raw/x.bin"
until_true "two.txt on D:" same_file "$c/two.txt" "$d/two.txt"
for f in "Report Final.Text" "Photos/Img 01.JPG"; do
  delta=$(( $(mtime "$d/$f") - $(mtime "$c/$f") ))
  [ ${delta#-} -le 2 ] || fail "the date of $f moved by $delta s"
done
# Marks are cleared: the mini status shows the entry again, not a total.
tm_wait_row 22 '^║two +txt'
tm_wait '═ D:\\ ═'

# An existing target asks; Skip leaves it as it was.
printf 'changed\n' > "$d/two.txt"
tm_keys F5
tm_wait '"two\.txt"'
tm_keys Enter
tm_wait 'already EXISTS'
tm_wait 'Overwrite +All +Skip'
tm_keys s
until_true "the question closed" off_screen 'already EXISTS'
[ "$(cat "$d/two.txt")" = changed ] || fail "Skip changed the target"

# F6 to a new name: renamed on the host, the cursor on it.
tm_keys F6
tm_wait 'Rename or move "two\.txt"'
tm_bytes 'renamed.txt'
tm_keys Enter
until_true "renamed.txt on the host" test -f "$c/renamed.txt"
[ ! -e "$c/two.txt" ] || fail "two.txt is still there"
tm_wait_row 22 '^║renamed +txt'

# F6 of a marked directory to D: moves the whole tree and removes the source.
tm_keys Home
tm_wait_row 22 '^║MUSIC'
tm_keys Insert F6
tm_wait 'Rename or move 1 Directories'
tm_keys Enter
until_true "the source tree removed" test ! -e "$c/Music"
diff -r "$TM_TMP/music.orig" "$d/Music" >/dev/null || fail "the moved tree differs"

# A full disk: the message, no partial file, the source as it was.
if [ -n "$mounted" ]; then
  tm_keys Home Down
  tm_wait_row 22 '^║big +bin'
  # Marked, it is measured first: the question, and Cancel copies nothing.
  tm_keys Insert
  tm_wait_row 22 '200,000 bytes in 1 files'
  tm_keys F5
  tm_wait 'Copy 1 files'
  tm_bytes 'E:\'
  tm_keys Enter
  tm_wait 'Not enough space on output drive'
  tm_wait 'Continue +Cancel'
  tm_keys Escape
  until_true "the question closed" off_screen 'Not enough space'
  [ ! -e "$small/big.bin" ] || fail "Cancel copied the file"
  # Unmarked, it is tried: the disk fills.
  tm_keys Up Insert Up
  tm_wait_row 22 '^║big +bin'
  tm_keys F5
  tm_wait 'Copy "big\.bin"'
  tm_bytes 'E:\'
  tm_keys Enter
  tm_wait 'Disk FULL'
  tm_keys Enter
  until_true "no partial file" test ! -e "$small/big.bin"
  [ "$(stat -c %s "$c/big.bin")" = 200000 ] || fail "the source changed"
else
  echo "skipped the full-disk case: mount is not permitted here"
fi

tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
