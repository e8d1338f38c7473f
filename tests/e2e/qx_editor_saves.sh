#!/usr/bin/env bash
# Saves of the built-in editor against the world outside it: another program rewrites the file
# between F4 and F2 (the question; Esc keeps both, Yes writes over), a file opened through a
# symbolic link is saved into the link's target and the link stays, a save killed before its
# rename leaves a temporary file that the next save of the file removes, and the Editor dialog
# shows all its controls at once.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
build=$(cd "$build" && pwd)
qx="$build/shell/app/qx"
killer="$build/tests/libkill_at_rename.so"
export QX="$HOME/qxhome"
export XDG_CACHE_HOME="$HOME/cache"
c="$TM_TMP/c"
mkdir -p "$QX" "$XDG_CACHE_HOME" "$c/repo"
export QXDRIVES="C=$c"

printf 'theirs\n' > "$c/shared.txt"
printf 'set a\n' > "$c/repo/rc"
chmod 640 "$c/repo/rc"
ln -s repo/rc "$c/rc.lnk"
printf 'draft\n' > "$c/draft.txt"

open_file() {
  tm_keys S-F4
  tm_wait 'Edit the file'
  tm_bytes "$1"
  tm_keys Enter
  tm_wait_row 1 "File: +C:.$1"
}

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'

# Another writer between F4 and F2.
open_file shared.txt
tm_bytes 'mine '
printf 'rewritten by another program\n' > "$c/shared.txt"
tm_keys F2
tm_wait 'changed by another program'
tm_keys Escape
until_true "the question closed" off_screen 'changed by another program'
tm_wait_row 3 'mine theirs'
printf 'rewritten by another program\n' | cmp - "$c/shared.txt" || fail "Esc wrote the file"
tm_keys F2
tm_wait 'changed by another program'
tm_keys Enter
until_true "the save ended" off_screen 'changed by another program'
until_true "the text written over theirs" cmp -s "$c/shared.txt" <(printf 'mine theirs\n')
tm_keys F10
tm_wait_row 25 '1Help'

# Through a link: the target gets the text, the link stays.
open_file rc.lnk
tm_keys End
tm_bytes 'b'
tm_keys F2 F10
tm_wait_row 25 '1Help'
[ -L "$c/rc.lnk" ] || fail "the link was replaced"
[ "$(readlink "$c/rc.lnk")" = repo/rc ] || fail "the link points elsewhere"
printf 'set ab\n' | cmp - "$c/repo/rc" || fail "the target: $(od -c "$c/repo/rc" | head -3)"
[ "$(stat -c %a "$c/repo/rc")" = 640 ] || fail "the target's mode: $(stat -c %a "$c/repo/rc")"

# The Editor dialog: the label, both choices, the command and the buttons, each on screen.
qx_editor_dialog
tm_keys Tab
tm_bytes 'vi !.!'
tm_keys Enter
until_true "the dialog closing" off_screen 'Select which editor'
tm_wait_row 25 '1Help'
qx_editor_dialog
row_of() { tm_screen | grep -nE -- "$1" | head -1 | cut -d: -f1; }
last=0
for control in 'Select which editor' 'Built-in' 'External' 'vi !\.!' '< Ok >'; do
  row=$(row_of "$control")
  [ -n "$row" ] || fail "the Editor dialog does not show: $control"
  [ "$row" -gt "$last" ] || fail "the Editor dialog's $control shares a row or sits above the one before"
  last=$row
done
tm_keys Escape
until_true "the dialog closing" off_screen 'Select which editor'
qx_quit

# A save killed at its rename: the file is as it was, and the temporary file stays.
tm_stop
tm_start 80 25 "cd '$c' && ASAN_OPTIONS=verify_asan_link_order=0:\$ASAN_OPTIONS LD_PRELOAD='$killer' '$qx'"
tm_wait_row 25 '1Help'
open_file draft.txt
tm_bytes 'killed '
tm_keys F2
tm_wait 'EXIT=137'
printf 'draft\n' | cmp - "$c/draft.txt" || fail "the killed save changed the file"
left=$(ls -A "$c" | grep -c '^\.qx~') || true
[ "$left" = 1 ] || fail "the killed save left $left temporary files: $(ls -A "$c")"
touch -d '2 minutes ago' "$c"/.qx~*

tm_stop
tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
open_file draft.txt
tm_bytes 'later '
tm_keys F2 F10
tm_wait_row 25 '1Help'
printf 'later draft\n' | cmp - "$c/draft.txt" || fail "the later save: $(od -c "$c/draft.txt" | head -3)"
left=$(ls -A "$c" | grep -c '^\.qx~') || true
[ "$left" = 0 ] || fail "temporary files left after the later save: $(ls -A "$c")"
qx_quit
echo "PASS"
