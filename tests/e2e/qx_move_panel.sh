#!/usr/bin/env bash
# MovePanel in a terminal that reports Ctrl-M apart from Enter: the left panel moves right and
# down with the arrow keys and keeps that place through Shift-F9 and a restart; Ctrl-F gives the
# automatic layout back.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
export QXDRIVES="C=$c"
ctrl_m=$'\e[27;5;109~'  # Ctrl-M as modifyOtherKeys sends it

start() {
  tm kill-server 2>/dev/null || true
  tm_start 80 25 "cd '$c' && '$qx'"
  tm_wait_row 25 '1Help'
}

start
tm_bytes "$ctrl_m"
sleep 0.2
tm_keys S-Up S-Up Right Right Right Down Down
tm_wait_row 3 '^   ╔'
tm_keys Escape
tm_wait_row 3 '^   ╔'
tm_screen | sed -n 1p | grep -q '^╔' && fail "the old frame stayed"
tm_keys S-F9
tm_wait 'save current setup'
tm_keys Enter
sleep 0.3
tm_keys F10
tm_wait 'QUILLFEN'
tm_keys Enter
tm_wait '^EXIT=0'

start
tm_wait_row 3 '^   ╔'
tm_keys C-f C-f
until_true "the automatic layout" sh -c "! tmux -L '$TM_SOCK' capture-pane -p -t e2e | sed -n 3p | grep -q '^   ╔'"
tm_keys F10
tm_wait 'QUILLFEN'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
