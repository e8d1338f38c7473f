#!/usr/bin/env bash
# qx sitting at its event wait: CPU used over a time (default 60 s) and whether the clock kept
# ticking. Usage: bench/qx_idle.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build}
seconds=${2:-60}
qx="$(cd "$build" && pwd)/shell/app/qx"
tmp=$(mktemp -d)
sock="qx-idle-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/c"
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$tmp/c' && QX='$tmp/home' QXDRIVES='C=$tmp/c' '$qx'"
sleep 3  # past the about box
pid=$(pgrep -n -f "^$qx")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
clock() { tmux -L "$sock" capture-pane -p | head -1 | grep -oE '[0-9]{2}[: ][0-9]{2}$' | tr ' ' '_'; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
seen=""
for ((i = 0; i < seconds; i++)); do
  seen="$seen $(clock)"
  sleep 1
done
t1=$(ticks)
samples=$(tr ' ' '\n' <<<"$seen" | grep -c . || true)
awk -v d="$((t1 - t0))" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle for %d s: %.3f s CPU (%.3f%% of one core)\n", s, d / hz, 100 * d / hz / s }'
echo "clock: $samples samples, shown: $(tr ' ' '\n' <<<"$seen" | grep . | sort -u | tr '\n' ' ')"
