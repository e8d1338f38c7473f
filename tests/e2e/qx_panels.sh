#!/usr/bin/env bash
# A user's walk through the panels: into a directory and back (the cursor lands on it), three
# files marked with Ins and counted in the mini status line, a group marked with grey + and a
# mask, the other panel to the info view and back, the language switched to Russian, and F10.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c"
mkdir -p "$QX" "$c/docs"
for n in a b c; do printf '%100s' x > "$c/docs/$n.txt"; done
printf '%50s' y > "$c/docs/notes.doc"
export QXDRIVES="C=$c"

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'
tm_keys Enter                       # into DOCS, the only entry of C:\
tm_wait_row 24 '^C:\\DOCS>$'
tm_wait_row 3 '^║\.\.'
tm_keys Enter                       # ".." back up: the cursor lands on DOCS
tm_wait_row 24 '^C:\\>$'
tm_wait_row 22 '^║DOCS +►SUB-DIR◄'
tm_keys Enter
tm_wait_row 24 '^C:\\DOCS>$'

# Ins marks and moves down: three files, 300 bytes.
tm_keys Down Insert Insert Insert
tm_wait_row 22 '300 bytes in 3 files'

# Grey - with "*.*" unmarks them all, grey + with "*.txt" marks the three text files again.
tm_keys KP-
tm_wait 'Unselect the files'
tm_keys Enter
end=$((SECONDS + TM_DEADLINE))
while tm_screen | sed -n 22p | grep -q 'bytes in'; do
  [ $SECONDS -lt $end ] || fail "grey - left marks"
  sleep 0.05
done
tm_keys KP+
tm_wait 'Select the files'
tm_bytes '*.txt'
tm_keys Enter
tm_wait_row 22 '300 bytes in 3 files'

# The other panel shows the info view, and goes back to its list.
tm_keys C-l
tm_wait 'Bytes Memory'
tm_keys C-l
until_true "the info view to go" off_screen 'Bytes Memory'

# Russian texts, then quit.
tm_keys C-z
tm_keys F10
tm_wait 'QUILLFEN'
tm_screen | grep -q 'Do You want to quit' && fail "the question is not in Russian"
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
