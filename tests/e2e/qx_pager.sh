#!/usr/bin/env bash
# The built-in viewer on files too large to load: F3 on a text over a megabyte shows its first
# rows, Ctrl-End its last line, F7 finds a text on that line and Shift-F7 finds it again from
# the top; a 2 GB sparse file opens and shows its end; Esc goes back to the panels, and
# neither file changed.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome" SHELL=/bin/sh
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
: > "$QX/QX.EXT"
export QXDRIVES="C=$c"

{
  echo 'FIRST ROW of the log'
  seq -f 'entry %g of the log, nothing to see here' 1 40000
  echo 'the very END MARKER'
} > "$c/big.log"
[ "$(stat -c %s "$c/big.log")" -gt 1048576 ] || fail "the text is too small to be paged"
printf 'head of the sparse file\n' > "$c/sparse.bin"
truncate -s 2000000000 "$c/sparse.bin"
printf 'SPARSE TAIL' >> "$c/sparse.bin"
big_sum=$(md5sum < "$c/big.log")
sparse_stamp=$(stat -c '%s %Y %b' "$c/sparse.bin")

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait 'big +log'

tm_keys F3
tm_wait_row 1 'File: +C:.big\.log'
tm_wait_row 3 'FIRST ROW of the log'
tm_wait_row 25 'ReadOnly'
tm_keys C-End
tm_wait 'the very END MARKER'
tm_keys C-Home
tm_wait_row 3 'FIRST ROW of the log'
tm_keys F7
tm_wait 'Find What'
tm_bytes 'end marker'
tm_keys Enter
tm_wait 'the very END MARKER'
tm_keys C-Home
tm_wait_row 3 'FIRST ROW of the log'
until_true "the last line off the screen" off_screen 'END MARKER'
tm_keys S-F7
tm_wait 'the very END MARKER'
tm_keys Escape
tm_wait_row 25 '1Help'

tm_keys Down
tm_wait 'sparse +bin'
tm_keys F3
tm_wait 'Binary file accepted'
tm_keys Enter
tm_wait_row 1 'File: +C:.sparse\.bin'
tm_wait_row 3 'head of the sparse file'
tm_keys C-End
tm_wait 'SPARSE TAIL'
tm_keys Escape
tm_wait_row 25 '1Help'
qx_quit

[ "$(md5sum < "$c/big.log")" = "$big_sum" ] || fail "the text changed"
[ "$(stat -c '%s %Y %b' "$c/sparse.bin")" = "$sparse_stamp" ] || fail "the sparse file changed"
