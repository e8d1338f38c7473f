#!/usr/bin/env bash
# A closed terminal (the window goes away) ends the program cleanly instead of leaving it
# spinning or stuck.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
rc="$TM_TMP/rc"
# The shell that leads the pane's session outlives the program: dying first, it would send
# SIGHUP and SIGCONT to the program as it exits, and the SIGCONT would take away the stop that
# the leak check at exit waits for.
tm_start 80 25 "exec sh -c 'trap \"\" HUP; $build/tests/vpc_echo; echo \$? > $rc'"
tm_wait 'ready'
tm kill-server
end=$((SECONDS + 20))
while [ ! -s "$rc" ] && [ $SECONDS -lt $end ]; do sleep 0.1; done
[ -s "$rc" ] || { echo "FAIL: the program did not end after its terminal closed"; exit 1; }
[ "$(cat "$rc")" = 0 ] || { echo "FAIL: exit status $(cat "$rc")"; exit 1; }
echo ok
