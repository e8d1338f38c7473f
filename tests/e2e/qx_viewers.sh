#!/usr/bin/env bash
# Viewers and editors: F3 starts the viewer of the table found on PATH with the file's host
# path; Alt-F3, a viewer that cannot start and no viewer at all give the built-in viewer; the
# "Editor..." dialog of the Options menu sets an external editor that F4 runs with the file,
# a choice that Shift-F9 keeps over a restart.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome" SHELL=/bin/sh
c="$TM_TMP/c"
mkdir -p "$QX" "$c/bin" "$c/d"
: > "$QX/QX.EXT"
export QXDRIVES="C=$c"
printf 'hello\n' > "$c/d/a.txt"
viewer="$c/bin/wpview.exe"     # the table's viewer of files without a viewer of their own
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/viewer.out"\n' "$c" > "$viewer"
chmod 755 "$viewer"

start_qx() {
  tm_start 80 25 "cd '$c/d' && PATH='$c/bin':\"\$PATH\" '$qx'"
  tm_wait_row 25 '1Help'
  tm_wait_row 24 '^C:\\D>$'
  tm_keys Down                   # from ".." to A.TXT
  tm_wait 'a +txt +6 '
}
back() { tm_wait_row 25 '1Help'; tm_wait_row 24 '^C:\\D>$'; }
builtin_viewer() {
  tm_wait_row 25 'ReadOnly'
  tm_wait_row 1 'File: +C:.D.a.txt'
  tm_keys F10
  back
}

start_qx
tm_keys F3
until_true "the viewer's output" test -s "$c/viewer.out"
back
[ "$(cat "$c/viewer.out")" = "$c/d/a.txt" ] || fail "the viewer got: $(cat "$c/viewer.out")"

tm_keys M-F3
builtin_viewer

# A viewer that cannot start is forgotten; the built-in viewer shows the file.
chmod 644 "$viewer"
rm -f "$c/viewer.out"
tm_keys F3
builtin_viewer
rm -f "$viewer"
tm_keys F3
builtin_viewer

# Options, Editor...: External, with a command that copies the file.
qx_editor_dialog
tm_keys Down Tab
tm_bytes 'cp !.! ../edited.out'
tm_keys Enter
until_true "the dialog closing" off_screen 'Select which editor'
back
tm_keys F4
until_true "the external editor" test -s "$c/edited.out"
back
cmp "$c/edited.out" "$c/d/a.txt" || fail "the editor command did not get the file"

# Kept over a restart.
tm_keys S-F9
tm_wait 'save current setup'
tm_keys Enter
back
qx_quit
tm kill-server
rm -f "$c/edited.out"
start_qx
tm_keys F4
until_true "the external editor after a restart" test -s "$c/edited.out"
back
qx_quit
