#!/usr/bin/env bash
# What it times: qx idle at its event wait (clock on, screen blanker at its default delay of
# 60 s), beside the peer file manager (mc) idle at the same terminal size, both started afresh
# in each round and watched over the same window at the same time. The window opens once both
# show their key bars and have been left alone for 2 s more, and it closes at least 10 s
# before qx's blanker could start (the delay counts from qx's start), so no blanker work is
# counted; a round whose qx screen no longer shows its key bar at the end is refused.
# Per side: time on a processor over the window (every thread, from schedstat) and wake-ups a
# second (voluntary context switches of every thread); medians and spread (lowest-highest) over
# the rounds, and the load of the machine.
#
#   bench/qx_idle.sh [BUILD_DIR] [SECONDS] [ROUNDS]      (defaults: build, 20, 5)
set -eu
build=${1:-build}
seconds=${2:-20}
rounds=${3:-5}
blank_delay=60
qx="$(cd "$build" && pwd)/shell/app/qx"
[ -x "$qx" ] || { echo "no qx at $qx" >&2; exit 1; }
mc=$(command -v mc || true)
tmp=$(mktemp -d)
sock="qx-idle-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT
# Nanoseconds on a processor, every thread: finer than the clock ticks of /proc/PID/stat.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
now() { date +%s.%N; }

tm() { tmux -L "$sock" -f /dev/null "$@"; }
# Starts a program in its own session of the private server; the pane's process is the program.
start() { tm new-session -d -s "$1" -x 80 -y 25 "exec $2"; }
pane_pid() { tm list-panes -t "$1" -F '#{pane_pid}'; }
key_bar() { tm capture-pane -p -t "$1" | tail -1 | grep -q '1Help'; }
# Waits (up to 15 s) until the session's last row shows the key bar.
wait_key_bar() {
  for ((i = 0; i < 75; i++)); do
    key_bar "$1" && return 0
    sleep 0.2
  done
  return 1
}

qx_cpu=() qx_wake=() mc_cpu=() mc_wake=() refused=0
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((r = 0; r < rounds; r++)); do
  rm -rf "${tmp:?}/home" "${tmp:?}/c" && mkdir -p "$tmp/home" "$tmp/c"
  started=$(now)
  start qx "env -C '$tmp/c' HOME='$tmp/home' QX='$tmp/home' QXDRIVES='C=$tmp/c' '$qx'"
  [ -n "$mc" ] && start mc "env -C '$tmp/c' HOME='$tmp/home' '$mc' -u"
  wait_key_bar qx || { echo "round $r: qx showed no key bar" >&2; exit 1; }
  [ -n "$mc" ] && { wait_key_bar mc || { echo "round $r: mc showed no key bar" >&2; exit 1; }; }
  # Nothing reads the screens during the window: a read as a program writes can make the write
  # wait for the terminal, which the count would take for a wake-up.
  sleep 2
  opened=$(now)
  if awk -v s="$started" -v o="$opened" -v w="$seconds" -v d="$blank_delay" \
    'BEGIN { exit !(o - s + w > d - 10) }'; then
    echo "a window of $seconds s would end less than 10 s before the blanker starts" >&2
    exit 1
  fi
  qpid=$(pane_pid qx)
  q0=$(cpu_ns "$qpid") qw0=$(wakeups "$qpid")
  [ -n "$mc" ] && { mpid=$(pane_pid mc); m0=$(cpu_ns "$mpid"); mw0=$(wakeups "$mpid"); }
  sleep "$seconds"
  q1=$(cpu_ns "$qpid") qw1=$(wakeups "$qpid")
  [ -n "$mc" ] && { m1=$(cpu_ns "$mpid"); mw1=$(wakeups "$mpid"); }
  closed=$(now)
  if key_bar qx; then
    qx_cpu+=("$(awk -v d=$((q1 - q0)) 'BEGIN { print d / 1e6 }')")
    qx_wake+=("$(awk -v w=$((qw1 - qw0)) -v s="$opened" -v e="$closed" 'BEGIN { print w / (e - s) }')")
    if [ -n "$mc" ]; then
      mc_cpu+=("$(awk -v d=$((m1 - m0)) 'BEGIN { print d / 1e6 }')")
      mc_wake+=("$(awk -v w=$((mw1 - mw0)) -v s="$opened" -v e="$closed" 'BEGIN { print w / (e - s) }')")
    fi
  else
    refused=$((refused + 1))
  fi
  tm kill-session -t qx
  [ -n "$mc" ] && tm kill-session -t mc
done

# "median (lowest-highest)" of the numbers given, with `digits` decimals.
spread() {
  local digits=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v f="%.${digits}f" '{ v[NR] = $1 }
    END { if (!NR) { print "-"; exit }
          m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf f " (" f "-" f ")\n", m, v[1], v[NR] }'
}
echo "idle over ${seconds} s windows, ${rounds} rounds, both running at once;" \
  "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-4s  %-28s  %s\n' "" "CPU ms in the window" "wake-ups a second"
[ ${#qx_cpu[@]} -gt 0 ] && printf '%-4s  %-28s  %s\n' qx "$(spread 1 "${qx_cpu[@]}")" "$(spread 2 "${qx_wake[@]}")"
if [ -n "$mc" ] && [ ${#mc_cpu[@]} -gt 0 ]; then
  printf '%-4s  %-28s  %s\n' mc "$(spread 1 "${mc_cpu[@]}")" "$(spread 2 "${mc_wake[@]}")"
elif [ -z "$mc" ]; then
  echo "mc    peer not installed"
fi
[ "$refused" -eq 0 ] || echo "$refused round(s) refused: qx's key bar was gone at the end of the window"
