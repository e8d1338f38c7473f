#!/usr/bin/env bash
# The built-in editor and viewer as a user meets them, checked on the host with cmp: F4 on a
# file, typing, F2 and F10; F4, F2 and F10 leave CR LF, LF, tab and binary files as the editor
# promises; F3 moves but changes nothing; Shift-F4 with a new name asks, then creates it; an
# info panel's F4 edits the directory's description, which the info view then shows.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
export XDG_CACHE_HOME="$HOME/cache"
c="$TM_TMP/c"
x="$TM_TMP/expected"
mkdir -p "$QX" "$XDG_CACHE_HOME" "$c" "$x"
export QXDRIVES="C=$c"

printf 'one\r\ntwo\r\n' > "$c/crlf.txt";   printf 'Xone\r\ntwo\r\n' > "$x/crlf.txt"
printf 'one\ntwo\n' > "$c/lf.txt";         printf 'Xone\ntwo\n' > "$x/lf.txt"
printf 'one\ntwo' > "$c/noend.txt";        printf 'Xone\ntwo' > "$x/noend.txt"
: > "$c/empty.txt";                        printf 'X\r\n' > "$x/empty.txt"
printf 'a\tb\r\n' > "$c/tabs.txt";         printf 'Xa       b\r\n' > "$x/tabs.txt"
head -c 300 /dev/urandom > "$c/data.bin"; printf '\r' >> "$c/data.bin"; cp "$c/data.bin" "$x/data.bin"
touch -d '2001-02-03 04:05:06' "$c/data.bin"
printf 'a\0b\r\nnul line\r\n' > "$c/nul.txt"; cp "$c/nul.txt" "$x/nul.txt"

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'

# F3 and F4 on the file under the cursor (the first one, crlf.txt).
tm_keys F3
tm_wait_row 1 'File: +C:.crlf.txt'
tm_wait_row 25 'ReadOnly'
tm_bytes 'typed'
tm_keys F10
tm_wait_row 25 '1Help'
cmp "$c/crlf.txt" <(printf 'one\r\ntwo\r\n') || fail "F3 changed crlf.txt"
tm_keys F4
tm_wait_row 1 'File: +C:.crlf.txt'
off_screen 'ReadOnly' || fail "F4 opened read only"
tm_keys F10
tm_wait_row 25 '1Help'

# F4 on each file, an X typed at the start, F2, F10: the bytes are as promised.
edit_one() {
  local name=$1
  tm_keys S-F4
  tm_wait 'Edit the file'
  tm_bytes "$name"
  tm_keys Enter
  tm_wait_row 1 "File: +C:.$name"
  tm_bytes 'X'
  tm_keys F2
  tm_keys F10
  tm_wait_row 25 '1Help'
}
for f in crlf.txt lf.txt noend.txt empty.txt tabs.txt; do
  edit_one "$f"
  cmp "$c/$f" "$x/$f" || fail "$f after F4, X, F2, F10: $(od -c "$c/$f" | head -3)"
done

# A binary file opens read only: typing and F2 change neither its bytes nor its date.
tm_keys S-F4
tm_wait 'Edit the file'
tm_bytes 'data.bin'
tm_keys Enter
tm_wait 'Binary file accepted'
tm_keys Enter
tm_wait_row 1 "data.bin"
tm_bytes 'typed'
tm_keys F2 F10
tm_wait_row 25 '1Help'
cmp "$c/data.bin" "$x/data.bin" || fail "the binary file changed"
[ "$(stat -c %Y "$c/data.bin")" = "$(date -d '2001-02-03 04:05:06' +%s)" ] || fail "the binary file's date changed"

# F3 views: ReadOnly on the key bar, keys move, typing changes nothing, NUL bytes are drawn.
tm_keys S-F3
tm_wait 'View the file'
tm_bytes 'nul.txt'
tm_keys Enter
tm_wait_row 25 'ReadOnly'
tm_wait_row 3 '│a.b'
tm_keys Down End
tm_wait_row 1 '00002:9'
tm_bytes 'zz'
tm_keys Enter Delete
tm_wait_row 4 '│nul line +│'
tm_keys F10
tm_wait_row 25 '1Help'
cmp "$c/nul.txt" "$x/nul.txt" || fail "viewing changed the file"

# Shift-F4 with a new name: the question, Yes, typing, F2 makes the file.
tm_keys S-F4
tm_wait 'Edit the file'
tm_bytes 'new.txt'
tm_keys Enter
tm_wait 'File does not exist. Create'
tm_keys Enter
tm_wait_row 1 "new.txt"
[ -e "$c/new.txt" ] && fail "the file was made before it was saved"
tm_bytes 'hello'
tm_keys F10
tm_wait 'File was changed. Save'
tm_keys Enter
tm_wait_row 25 '1Help'
printf 'hello\r\n' | cmp - "$c/new.txt" || fail "new.txt: $(od -c "$c/new.txt" | head -3)"

# The directory's description: Ctrl-L makes the other panel an info view, Tab goes to it, F4
# edits "dirinfo" in its lower part; the info view shows what was saved.
tm_keys C-l
tm_wait "No .dirinfo. file in this directory"
tm_keys Tab F4
tm_wait 'File does not exist. Create'
tm_keys Enter
tm_wait "Edit .DIRINFO."
tm_bytes 'Test files of the editor'
tm_keys F2 F10
until_true "the description window closed" off_screen "Edit .DIRINFO."
tm_wait 'Test files of the editor'
printf 'Test files of the editor\r\n' | cmp - "$c/dirinfo" || fail "dirinfo: $(od -c "$c/dirinfo" | head -3)"

tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Enter
tm_wait 'EXIT=0'
echo "PASS"
