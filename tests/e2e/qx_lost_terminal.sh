#!/usr/bin/env bash
# qx whose terminal goes away while a typed command runs ends that command and leaves with the
# hang-up status; a request to terminate is passed on to a running command the same way; idle,
# it ends qx with its own status.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome" SHELL=/bin/sh
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
export QXDRIVES="C=$c"
rc="$TM_TMP/rc" pidfile="$TM_TMP/cmd.pid" qxpid="$TM_TMP/qx.pid"
# qx under a shell that outlives the terminal, to keep qx's status and process id. That shell
# leads the pane's session: dying first, it would send SIGHUP and SIGCONT to qx as it exits,
# and the SIGCONT would take away the stop that the leak check at exit waits for.
cat > "$TM_TMP/run.sh" <<RUN
#!/bin/sh
trap '' HUP
sh -c 'echo \$\$ > "\$1"; exec "\$2"' sh "$qxpid" "$qx"
echo \$? > "$rc"
RUN
# A command that runs for ever, writing all the time, and tells its process id.
printf '#!/bin/sh\necho $$ > %s\nexec yes\n' "$pidfile" > "$c/spin.sh"
chmod 755 "$c/spin.sh"

# A failed check must not leave qx or the command running behind the test.
end_all() {
  local f
  for f in "$qxpid" "$pidfile"; do
    [ -s "$f" ] && kill -KILL "$(cat "$f")" 2>/dev/null
  done
  tm_cleanup
}
trap end_all EXIT

# Starts qx (its status kept in $rc) and waits for the panels.
start_qx() {
  rm -f "$rc" "$pidfile" "$qxpid"
  tm kill-server 2>/dev/null || true
  TM_SOCK="$TM_SOCK-x"
  tm_start 80 25 "cd '$c' && exec sh '$TM_TMP/run.sh'"
  tm_wait_row 25 '1Help'
  tm_wait_row 24 '^C:\\>$'
}
run_spin() {
  tm_bytes "./spin.sh"
  tm_wait_row 24 'spin\.sh'
  tm_keys Enter
  until_true "the command started" test -s "$pidfile"
}
qx_pid() { cat "$qxpid"; }
expect_end() {  # STATUS WHAT
  local end=$((SECONDS + 20))
  while [ ! -s "$rc" ] && [ $SECONDS -lt $end ]; do sleep 0.1; done
  [ -s "$rc" ] || { echo "FAIL: qx did not end: $2"; exit 1; }
  [ "$(cat "$rc")" = "$1" ] || { echo "FAIL: $2: exit status $(cat "$rc"), not $1"; exit 1; }
}
expect_command_gone() {
  local pid end=$((SECONDS + 10))
  pid=$(cat "$pidfile")
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "FAIL: the command still runs: $1"
    exit 1
  fi
}

start_qx
run_spin
tm kill-server   # the terminal goes away
expect_end 129 "terminal gone during a command"
expect_command_gone "terminal gone"

start_qx
run_spin
kill -TERM "$(qx_pid)"
expect_end 143 "terminated during a command"
expect_command_gone "terminated"

start_qx
kill -TERM "$(qx_pid)"
expect_end 143 "terminated while idle"

# Boxes that wait for a key of their own (the lock's blanker and its question) end too.
start_qx
tm_keys M-F5
tm_wait 'DO NOT forget'
tm_bytes "abc"
tm_keys Enter
sleep 0.5
tm kill-server
expect_end 129 "terminal gone while locked"
echo ok
