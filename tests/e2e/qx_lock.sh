#!/usr/bin/env bash
# The computer lock: Alt-F5 with a password shows only a mask while it is typed, QX.INI never
# holds it, a wrong answer keeps the lock, a kill -9 and a new start are still locked, and the
# right answer opens it and empties the field. The master password comes from its setting.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
export QXDRIVES="C=$c"
password="Pa55word"

field() { od -An -tx1 -j $((20 + 0xC24)) -N 9 "$QX/QX.INI" | tr -d ' \n'; }
no_secret() {
  ! grep -q "$password" "$QX/QX.INI" || fail "the password in QX.INI"
  ! tm_screen | grep -q "$password" || fail "the password on the screen"
}
# This test's own qx: the child of its pane's shell (other tests run qx at the same time).
qx_pid() { pgrep -P "$(tm display-message -p -t e2e '#{pane_pid}')" -f "$qx"; }
unlock_question() {
  tm_wait 'now locked|Press a key'
  tm_keys Space
  tm_wait 'Unlock Your Computer'
}

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_keys M-F5
tm_wait 'Lock Your Computer'
tm_bytes "$password"
tm_wait '\*\*\*\*\*\*\*\*'
no_secret
tm_keys Enter
tm_wait 'Your PC is now locked'
no_secret
case "$(field)" in 01*00) ;; *) fail "no digest in the field: $(field)" ;; esac
unlock_question
tm_bytes "wrong"
tm_keys Enter
tm_wait 'Your PC is now locked|Press a key'
off_screen '1Help' || fail "a wrong answer opened it"

# Killed while locked: the next start is locked at once.
pid=$(qx_pid)
[ -n "$pid" ] || fail "no qx in the pane"
kill -9 "$pid"
tm_wait 'Killed'
tm kill-server
TM_SOCK="$TM_SOCK-again"
tm_start 80 25 "cd '$c' && '$qx'"
unlock_question
tm_bytes "$password"
no_secret
tm_keys Enter
until_true "the lock open" off_screen 'Unlock Your Computer|Press a key|now locked'
until_true "the field emptied" eval '[ "$(field)" = "000000000000000000" ]'
qx_quit

# Locked again; the master password from the variable opens it, the built-in one does not.
tm kill-server
TM_SOCK="$TM_SOCK-master"
tm_start 80 25 "cd '$c' && QX_MASTER_PASSWORD=Open5esame '$qx'"
tm_wait_row 25 '1Help'
tm_keys M-F5
tm_wait 'Lock Your Computer'
tm_bytes "$password"
tm_keys Enter
unlock_question
tm_bytes "QuartzMelodyFox"
tm_keys Enter
unlock_question
tm_bytes "Open5esame"
tm_keys Enter
until_true "the lock open" off_screen 'Unlock Your Computer|Press a key|now locked'
until_true "the field emptied" eval '[ "$(field)" = "000000000000000000" ]'
qx_quit
echo ok
