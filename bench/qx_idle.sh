#!/usr/bin/env bash
# qx sitting at its event wait, beside the peer file manager (mc) in the same terminal size:
# CPU used over a time (default 60 s), wake-ups a second (voluntary context switches of every
# thread), and whether qx's clock kept ticking. Usage: bench/qx_idle.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build}
seconds=${2:-60}
qx="$(cd "$build" && pwd)/shell/app/qx"
tmp=$(mktemp -d)
sock="qx-idle-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/c"
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

# Starts a program in its own window of the private server; the pane's process is the program.
start() { tmux -L "$sock" -f /dev/null new-session -d -s "$1" -x 80 -y 25 "exec $2"; }
pane_pid() { tmux -L "$sock" list-panes -t "$1" -F '#{pane_pid}'; }

start qx "env -C '$tmp/c' HOME='$tmp/home' QX='$tmp/home' QXDRIVES='C=$tmp/c' '$qx'"
mc=$(command -v mc || true)
[ -n "$mc" ] && start mc "env -C '$tmp/c' HOME='$tmp/home' '$mc' -u"
sleep 3  # past the greeting and the first paint
qpid=$(pane_pid qx) mpid=""
[ -n "$mc" ] && mpid=$(pane_pid mc)

clock() { tmux -L "$sock" capture-pane -p -t qx | head -1 | grep -oE '[0-9]{2}[: ][0-9]{2}$' | tr ' ' '_'; }
qt0=$(ticks "$qpid") qw0=$(wakeups "$qpid")
[ -n "$mpid" ] && { mt0=$(ticks "$mpid"); mw0=$(wakeups "$mpid"); }
# The screen is read only every ten seconds: a read as qx writes can make the write wait for the
# terminal, which the count would take for a wake-up.
seen=""
for ((i = 0; i < seconds; i++)); do
  ((i % 10 == 0)) && seen="$seen $(clock)"
  sleep 1
done
qt1=$(ticks "$qpid") qw1=$(wakeups "$qpid")
report() {
  awk -v n="$1" -v d="$2" -v w="$3" -v hz="$hz" -v s="$seconds" 'BEGIN {
    printf "%-4s idle %d s: %.3f s CPU (%.3f%% of one core), %.2f wake-ups a second\n",
           n, s, d / hz, 100 * d / hz / s, w / s }'
}
report qx $((qt1 - qt0)) $((qw1 - qw0))
if [ -n "$mpid" ]; then
  report mc $(($(ticks "$mpid") - mt0)) $(($(wakeups "$mpid") - mw0))
else
  echo "mc   peer not installed"
fi
samples=$(tr ' ' '\n' <<<"$seen" | grep -c . || true)
echo "clock: $samples samples, shown: $(tr ' ' '\n' <<<"$seen" | grep . | sort -u | tr '\n' ' ')"
