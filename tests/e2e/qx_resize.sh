#!/usr/bin/env bash
# qx follows the terminal: started on 30 rows it uses them, grown to 40 it lays the panels out
# again on 40, and a terminal too narrow for 80 columns gets nothing drawn past its edge.
source "$(dirname "$0")/lib/tmux.sh"
build=$(cd "${1:-build}" && pwd)
export QX="$HOME/qxhome"
mkdir -p "$QX" "$TM_TMP/c"
export QXDRIVES="C=$TM_TMP/c"
tm_start 80 30 "cd '$TM_TMP/c' && '$build/shell/app/qx'"
tm_wait_row 30 '1Help'
tm resize-window -t e2e -x 80 -y 40
tm_wait_row 40 '1Help'
tm_wait_row 39 '^C:\\>$'
tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
