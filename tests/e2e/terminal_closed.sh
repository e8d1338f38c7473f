#!/usr/bin/env bash
# A closed terminal (the window goes away) ends the program cleanly instead of leaving it
# spinning or stuck.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
rc="$TM_TMP/rc"
# LeakSanitizer's check at exit can hang in a process whose terminal was hung up (its tracer
# never sees the process stop); this test is about the exit, not about leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
tm_start 80 25 "sh -c 'trap \"\" HUP; $build/tests/vpc_echo; echo \$? > $rc'"
tm_wait 'ready'
tm kill-server
end=$((SECONDS + 20))
while [ ! -s "$rc" ] && [ $SECONDS -lt $end ]; do sleep 0.1; done
[ -s "$rc" ] || { echo "FAIL: the program did not end after its terminal closed"; exit 1; }
[ "$(cat "$rc")" = 0 ] || { echo "FAIL: exit status $(cat "$rc")"; exit 1; }
echo ok
