#!/usr/bin/env bash
# The screen blanker animating (started by the pointer in the top right corner): CPU used over
# a time (default 30 s) and whether it still shows at the end.
# Usage: bench/qx_blanker.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build}
seconds=${2:-30}
qx="$(cd "$build" && pwd)/shell/app/qx"
tmp=$(mktemp -d)
sock="qx-blanker-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/c"
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$tmp/c' && QX='$tmp/home' QXDRIVES='C=$tmp/c' '$qx'"
sleep 3  # past the about box
pid=$(pgrep -n -f "^$qx")
tmux -L "$sock" send-keys -l $'\e[<35;80;1M'
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
awk -v d="$((t1 - t0))" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "blanker for %d s: %.3f s CPU (%.3f%% of one core)\n", s, d / hz, 100 * d / hz / s }'
if tmux -L "$sock" capture-pane -p | grep -q '1Help'; then echo "the blanker had stopped"; else echo "still blanked"; fi
