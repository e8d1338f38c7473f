#!/usr/bin/env bash
# The screen blanker: started by the idle timer after the shortest delay (the clock scaled), it
# shows the prompt, the stars and the sliding banner; a key gives back the screen exactly and
# goes nowhere else. Pushing the pointer into the top right corner starts it at once.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
touch "$c/one.txt" "$c/two.txt"
export QXDRIVES="C=$c"

# The screen without the clock's cells, which go on changing.
shell_screen() { tm_screen | sed '1s/.\{6\}$//'; }
blanked() { tm_screen | sed -n 1p | grep -q '^Press a key to continue\.\.\.'; }
# "Press a key" shows for a second and a half of every four: wait for either sign of the sky.
sky() { tm_screen | grep -qE '^Press a key to continue\.\.\.|·'; }

# The idle timer, with every pause a hundred times shorter: the 1-minute delay is 0.6 s.
tm_start 80 25 "cd '$c' && QX_TIME_SCALE=0.01 '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'
# It comes at once; a key brings the shell back, and the next idle spell blanks it again.
until_true "the blanker" sky
tm_keys Down
tm_wait_row 25 '1Help'
before=$(shell_screen)
echo "$before" | grep -q '1Help' || fail "no shell screen"
until_true "the blanker again" sky
until_true "the prompt" blanked
tm_wait_row 25 'QUILLFEN Commander  v/m 3.0'
off_screen '1Help' || fail "the key bar shows through"
tm_keys x
until_true "the screen back" eval '[ "$(shell_screen)" = "$before" ]'
sleep 0.2
[ "$(shell_screen)" = "$before" ] || fail "the key did something"
tm_stop  # quitting would race the next blanker

# The corner, at the real pace: long before the one-minute delay.
TM_SOCK="$TM_SOCK-corner"
tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'
sleep 0.5
before=$(shell_screen)
start=$SECONDS
tm_bytes $'\e[<35;40;12M'        # the pointer moves in the panels, nothing happens
sleep 0.3
blanked && fail "blanked in the middle of the screen"
tm_bytes $'\e[<35;80;1M'         # then into the top right cell
until_true "the corner blanker" blanked
[ $((SECONDS - start)) -lt 20 ] || fail "not at once"
tm_bytes $'\e[<35;40;12M'        # moving away wakes it
until_true "the screen back" eval '[ "$(shell_screen)" = "$before" ]'
qx_quit
echo ok
