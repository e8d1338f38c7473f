#!/usr/bin/env bash
# The quick view as a user meets it: Ctrl-Q shows the file under the cursor in the other panel
# and follows the cursor; control bytes show as glyphs and leave the screen alone; an empty
# file is at 0 %; a 1 GiB sparse file opens at once. Alt with a letter finds a name, and
# Shift-Ins writes the marked names into QX.TMP.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
printf 'alpha text\r\nsecond line\r\n' > "$c/alpha.txt"
printf 'beta text\n' > "$c/beta.txt"
printf 'a\033[2Jb\007c\n' > "$c/ctl.txt"
: > "$c/empty.txt"
truncate -s 1G "$c/huge.bin"
export QXDRIVES="C=$c"

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'
tm_wait_row 3 '^║alpha +txt'

tm_keys C-q
tm_wait '║alpha text +║$'
tm_wait 'second line'
tm_wait 'alpha\.txt +0% +║$'

# The view follows the cursor once it rests.
tm_keys Down
tm_wait '║beta text +║$'
tm_keys Down
tm_wait '║a←\[2Jb•c +║$'
# The escape went to the screen as a glyph: the left panel is still there.
tm_screen | grep -qE '^║alpha +txt' || fail "the screen was cleared by a byte of the file"
tm_keys Down
tm_wait 'empty\.txt +0% +║$'
until_true "the empty file's view to drop the old text" off_screen 'beta text'

# A 1 GiB sparse file: shown at once (the view reads only what it shows).
start=$(date +%s%N)
tm_keys Down
tm_wait 'huge\.bin +0% +║$'
ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "1 GiB file shown after ${ms} ms"
[ "$ms" -lt 5000 ] || fail "the 1 GiB file took ${ms} ms to show"

# Alt-B finds beta.txt, Esc ends the search; the view follows.
tm_keys M-b
tm_wait 'Search:'
tm_keys Escape
until_true "the search box closed" off_screen 'Search:'
tm_wait '║beta text +║$'

# Shift-Ins: with nothing marked a notice says so for a while, and no file is written; then
# the marked names go into QX.TMP.
tm_keys S-IC
tm_wait ' No files selected '
until_true "the notice closed" off_screen 'No files selected'
[ ! -e "$c/QX.TMP" ] || fail "QX.TMP written with nothing marked"
tm_keys Home Insert Insert
tm_keys S-IC
tm_wait '2 file names placed into file QX.TMP'
until_true "QX.TMP written" test -f "$c/QX.TMP"
[ "$(cat "$c/QX.TMP")" = "$(printf 'alpha.txt    \r\nbeta.txt     ')" ] || fail "QX.TMP holds: $(od -c "$c/QX.TMP")"

tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
