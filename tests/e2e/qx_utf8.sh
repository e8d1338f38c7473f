#!/usr/bin/env bash
# Host text as it is: a wide full view lists long UTF-8 names, the mini status line shows the
# name under the cursor, Alt with é finds a name beginning with it; F3 shows a UTF-8 text by its
# characters; F4 types é, ж and 日 into a UTF-8 text (all three as UTF-8) and into a code page
# 866 text (ж as its byte, the others refused), checked with cmp; a code page 866 text opened
# and saved unchanged stays byte for byte. At 80x25 the left panel is widened over the right
# one; at 120x40 the panels have the room by themselves.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
export XDG_CACHE_HOME="$HOME/cache"
c="$TM_TMP/c"
mkdir -p "$QX" "$XDG_CACHE_HOME" "$c"
export QXDRIVES="C=$c"
ctrl_m=$'\e[27;5;109~'  # Ctrl-M as modifyOtherKeys sends it

long="Überlänge Datei — ein sehr langer Name.txt"
for n in "$long" "日本語のメモ.txt" "ёлка.txt" "élan vital.txt"; do printf 'x' > "$c/$n"; done
printf 'Grüße — 日本\n' > "$c/u.txt"
printf '\xac\xa8\xe0\r\n' > "$c/c.txt"                      # мир in code page 866
printf '\xc9\xcd\xbb \xa8\xe1\xe5\xae\xa4\r\n\xb0\xb1\xb2\r\n' > "$c/k.txt"
cp "$c/k.txt" "$TM_TMP/k.orig"

# The left panel in the full view, through the Left menu.
left_full_view() {
  tm_keys F9
  tm_wait 'Panel  Type'
  tm_keys Enter
  tm_wait 'quick View'
  tm_keys f
  tm_wait_row 2 'Size'
}

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'

# The left panel in the full view, the right one off, the left one widened to the whole screen.
left_full_view
tm_keys C-p
sleep 0.2
tm_bytes "$ctrl_m"
sleep 0.2
for i in $(seq 40); do tm_keys S-Right; done
tm_keys Escape
tm_wait "║$long +│"
tm_wait '║日本語のメモ\.txt +│'
tm_wait '║ёлка\.txt +│'

# Alt with é: the search finds the name, the mini status line shows it.
tm_bytes $'\eé'
tm_wait 'Search:'
tm_wait_row 22 '^║élan vital\.txt +1 '
tm_keys Escape
# The next key goes once Esc has been taken on its own, not as the start of that key.
until_true "the search box closed" off_screen 'Search:'

# F3 on a UTF-8 text shows its characters.
tm_keys S-F3
tm_wait 'View the file'
tm_bytes 'u.txt'
tm_keys Enter
tm_wait_row 25 'ReadOnly'
tm_wait 'Grüße — 日本'
tm_keys F10
tm_wait_row 25 '1Help'

# F4: é, ж and 日 typed at the start of each text, F2, F10.
type_into() {
  tm_keys S-F4
  tm_wait 'Edit the file'
  tm_bytes "$1"
  tm_keys Enter
  tm_wait_row 1 "File: +C:.$1"
  tm_bytes 'é'
  tm_bytes 'ж'
  tm_bytes '日'
  tm_keys F2
  tm_keys F10
  tm_wait_row 25 '1Help'
}
type_into u.txt
cmp "$c/u.txt" <(printf 'éж日Grüße — 日本\n') || fail "u.txt: $(od -An -c "$c/u.txt")"
type_into c.txt
cmp "$c/c.txt" <(printf '\xa6\xac\xa8\xe0\r\n') || fail "c.txt: $(od -An -c "$c/c.txt")"

# A code page 866 text opened and saved unchanged.
tm_keys S-F4
tm_wait 'Edit the file'
tm_bytes 'k.txt'
tm_keys Enter
tm_wait_row 1 'File: +C:.k.txt'
tm_keys F2
tm_keys F10
tm_wait_row 25 '1Help'
cmp "$c/k.txt" "$TM_TMP/k.orig" || fail "k.txt changed: $(od -An -c "$c/k.txt")"
qx_quit

# At 120x40 each panel is 60 columns wide by itself: the full view's name field takes the extra
# width, and a name longer than it ends in an arrow.
tm_stop
TM_SOCK="$TM_SOCK-wide"
tm_start 120 40 "cd '$c' && '$qx'"
tm_wait_row 40 '1Help'
left_full_view
tm_wait '║日本語のメモ\.txt +│'
tm_wait '║ёлка\.txt +│'
tm_wait '║Überlänge Datei — ein sehr [^│]*→│'
qx_quit
echo ok
