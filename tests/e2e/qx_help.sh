#!/usr/bin/env bash
# Help: F1 on the panels opens the contents, Enter follows a link and Esc comes back, PgDn and
# PgUp page, Esc closes and leaves the screen as it was; F1 in the editor shows the editor's
# topic; after Ctrl-Z F1 shows the Russian contents. A qx without
# QX.HLP beside it (and none installed) shows nothing on F1 and goes on.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
printf 'some text\n' > "$c/notes.txt"
export QXDRIVES="C=$c"

# The screen without its first row, where a clock may tick.
body() { tm_screen | sed 1d; }
tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
before="$(body)"
tm_keys F1
tm_wait 'Contents'
tm_wait 'Panels and views'
tm_keys Enter                       # the first link: Panels and views
tm_wait 'Each panel is a framed window'
tm_keys Escape                      # back to where the link was followed
tm_wait 'Choose a topic'
tm_keys PPage                       # no page before the contents: it stays
tm_keys NPage                       # the next page: the index
tm_wait 'Screens and dialogs open these topics'
tm_keys PPage
tm_wait 'Choose a topic'
tm_keys Escape
same() { [ "$(body)" = "$before" ]; }
until_true "the screen restored after Esc" same

# In the editor F1 shows the editor's topic.
tm_keys F4
tm_wait 'some text'
tm_keys F1
tm_wait 'Ctrl-Home, Ctrl-End'
tm_keys Escape
until_true "the editor's help closed" off_screen 'Ctrl-Home, Ctrl-End'
tm_wait 'some text'
tm_keys Escape
until_true "the editor closed" off_screen 'some text'

tm_keys C-z
sleep 0.3
tm_keys F1
tm_wait 'Содержание'
tm_keys Escape
until_true "the Russian help closed" off_screen 'Содержание'
tm_keys C-z F10
tm_wait 'QUILLFEN'
tm_keys Enter
tm_wait '^EXIT=0'

# Without a help file: F1 does nothing visible and qx carries on.
mkdir -p "$TM_TMP/bin"
cp "$qx" "$TM_TMP/bin/qx"
tm kill-server 2>/dev/null || true
tm_start 80 25 "cd '$c' && '$TM_TMP/bin/qx'"
tm_wait_row 25 '1Help'
before="$(body)"
tm_keys F1
sleep 0.5
same || fail "F1 without QX.HLP changed the screen"
tm_keys F10
tm_wait 'QUILLFEN'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
