#!/usr/bin/env bash
# An idle qx sleeps: over a few seconds at its event wait, with the clock on, it wakes (gives up
# the processor of its own accord) at most twice a second, and the clock still turns every
# second. Counts, not times, so a slow machine does not change the verdict.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
export QXDRIVES="C=$c"
seconds=4

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 1 '[0-9][0-9][: ][0-9][0-9]$'
pid=$(pgrep -P "$(tm list-panes -t e2e -F '#{pane_pid}')" -x qx | head -1)
[ -n "$pid" ] && [ -r "/proc/$pid/status" ] || fail "no qx process to watch"
# Every thread's count: a helper thread that woke would be a wake-up too.
wakeups() { cat /proc/"$pid"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
sleep 1  # past the first paint's last writes
# Nothing reads the screen meanwhile: a read of the pane as qx writes to it can make its write
# wait for the terminal, which the count would take for a wake-up.
before=$(wakeups)
sleep "$seconds"
after=$(wakeups)
woke=$((after - before))
echo "idle for $seconds s: $woke wake-ups"
[ "$woke" -le $((2 * seconds)) ] || fail "$woke wake-ups in $seconds s, more than 2 a second"
# The colon blinks each second: both faces of the clock are seen within a few seconds.
shown=""
for ((i = 0; i < 12; i++)); do
  shown="$shown $(tm_screen | head -1 | grep -oE '[0-9]{2}[: ][0-9]{2}$' | tr ' ' _)"
  sleep 0.25
done
faces=$(tr ' ' '\n' <<<"$shown" | grep . | sed 's/[0-9]//g' | sort -u | wc -l)
[ "$faces" -eq 2 ] || fail "the clock did not blink: $shown"
tm_keys F10
tm_wait 'QUILLFEN'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
