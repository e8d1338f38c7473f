#!/usr/bin/env bash
# qx in a terminal: the banner and the about box at the first start, F10 and Yes quit, a second
# start shows the panels but not the about box, and the terminal is given back.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
export QX="$HOME/qxhome"
mkdir -p "$QX" "$TM_TMP/c"
export QXDRIVES="C=$TM_TMP/c"
qx="$build/shell/app/qx"

tm_start 80 25 "$qx"
tm_wait 'The Quillfen Commander  Version 3.0'
tm_wait 'The QUILLFEN Commander,  Version 3.0'   # the about box
tm_keys F10
tm_wait 'Do You want to quit the QUILLFEN Commander\?'
tm_keys Enter
tm_wait '^EXIT=0'
[ "$(stat -c %s "$QX/QX.INI")" = 5144 ] || fail "QX.INI was not written whole"
tm kill-server
TM_SOCK="$TM_SOCK-again"   # a server that is still going away must not take the new session

tm_start 80 25 "$qx"
tm_wait ' 1Help   2Menu '   # the panels are up: they cover the banner
sleep 1
tm_screen | grep -q 'Commander,  Version 3.0' && fail "the about box came again"
tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Right Enter   # No: the shell stays
sleep 0.3
tm_screen | grep -q 'EXIT=' && fail "No ended the program"
tm_keys F10
tm_wait 'Do You want to quit'
tm_keys y
tm_wait '^EXIT=0'
echo ok
