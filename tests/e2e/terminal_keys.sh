#!/usr/bin/env bash
# The terminal back end in a real terminal: glyphs on screen, keys and clicks decoded into
# EventCodes, the screen given back at the end.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
tm_start 80 25 "$build/tests/vpc_echo"
tm_wait 'ready ░▒▓ ←'
tm_screen | grep -q '╔═*═ Проба ═*╗' || fail "frame and Cyrillic title"
check() {  # key, expected event line
  tm_keys "$1"
  tm_wait_row 2 "^$2( |$)"
}
check F1 'key 256 kind 1'
check C-a 'key 1089 kind 1 ch 1 shift 4'
check M-a 'key 2113 kind 1 ch 0 shift 8'
check Enter 'key 281 kind 1 ch 13'
check C-j 'key 1098 kind 1'
check Up 'key 267 kind 1 ch 0 shift 0'
check S-Up 'key 779'
check S-F5 'key 772'
check C-Up 'key 1291'
check M-F10 'key 2313'
check Escape 'key 266 kind 1'
check x 'key 120 kind 2'
tm_bytes $'\e[<0;11;6M'
tm_wait_row 2 '^mouse 1 button 0 row 6 col 11'
tm_bytes $'\e[<0;11;6m'
tm_bytes $'\e[<2;30;7M'
tm_wait_row 2 '^mouse 1 button 1 row 7 col 30'
tm_bytes $'\e[<2;30;7m'
tm_bytes $'\e[99;99;99~\e[<<garbage'  # nonsense is ignored, the next key still arrives
check y 'key 121 kind 2'
# A terminal too narrow shows the notice alone, centred; a taller one gives more rows.
# The program shows the size on its next event, so keys go on until the new size shows.
resized() {
  local end=$((SECONDS + TM_DEADLINE))
  while [ $SECONDS -lt $end ]; do
    tm_keys z
    sleep 0.1
    tm_screen | sed -n 1p | grep -qE "$1" && return 0
  done
  fail "the new size did not show: $1"
}
tm resize-window -t e2e -x 70 -y 25
resized_to() {
  local end=$((SECONDS + TM_DEADLINE))
  while [ $SECONDS -lt $end ]; do
    tm_screen | sed -n "$1p" | grep -qE "$2" && return 0
    sleep 0.1
  done
  fail "the new size did not show: $2"
}
resized_to 13 '^ {30}too small$'
tm resize-window -t e2e -x 100 -y 30
resized '^rows 30 cols 100 text ok'
tm_keys F10
tm_wait '^EXIT=0'
tm_screen | grep -q 'ready' && fail "the program's screen was not given back"
echo ok
