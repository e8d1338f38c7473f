#!/usr/bin/env bash
# A PROMPT with a line feed ($_) in a terminal: over the panels only its last line stands on the
# command row and the panels' bottom frame stays whole; the user's screen (Ctrl-O) shows each
# command run with its prompt lines above it and its output after it, in order.
# Usage: qx_prompt.sh BUILD_DIR
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome" SHELL=/bin/sh PROMPT='$P$_$G'
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
export QXDRIVES="C=$c"

# Runs a typed command and waits until qx is back from it, which its output (the pattern $2)
# as the terminal screen's last line under qx's own screen shows.
run_typed() {
  tm_bytes "$1"
  tm_wait_row 24 "^>$1\$"
  tm_keys Enter
  until_true "qx back after: $1" qx_back_from "$2"
  tm_wait_row 24 '^>$'
}

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^>$'
run_typed 'echo first-output' '^first-output$'
run_typed 'echo second-output' '^second-output$'
# The bottom frame of the panels, not a prompt line, stands above the command row.
tm_screen | sed -n 23p | grep -q '^╚' || fail "the panels' bottom frame is drawn over"
tm_keys C-o
tm_wait '^second-output$'
want=$'C:\\\n>echo first-output\nfirst-output\nC:\\\n>echo second-output\nsecond-output'
got=$(tm_screen | grep -v '^ *$' | grep -v '1Help' | grep -v '^>$' | tail -n 6)
[ "$got" = "$want" ] || fail "the user's screen is not prompt, command, output in order: $got"
tm_keys C-o
tm_wait_row 25 '1Help'
qx_quit
echo ok
