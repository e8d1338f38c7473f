# Helpers for end-to-end tests that drive a program in a private tmux server.
# Source it, then: tm_start COLS ROWS COMMAND...; tm_wait TEXT; tm_keys KEYS...; tm_screen.
set -u
TM_SOCK="qx-e2e-$$-$RANDOM"
TM_DEADLINE=${TM_DEADLINE:-60}  # generous: a loaded machine under the sanitizers is slow
tm() { tmux -L "$TM_SOCK" -f /dev/null "$@"; }
TM_PANES=""  # the first process of every pane started: each leads a session of its own
# The processes of the panes' sessions and of the sessions their children made (the commands qx
# runs on a terminal of their own); "inner" leaves out the panes' first processes.
tm_pids() {
  [ -n "$TM_PANES" ] || return 0
  ps -e -o pid= -o ppid= -o sid= | awk -v panes=" $TM_PANES " -v which="$1" '
    { pid[NR] = $1; ppid[NR] = $2; sid[NR] = $3 }
    END {
      for (i in pid) if (index(panes, " " sid[i] " ")) own[pid[i]] = 1
      for (i in pid) if (ppid[i] in own) sess[sid[i]] = 1
      for (i in pid)
        if ((pid[i] in own || sid[i] in sess) && (which == "all" || !index(panes, " " pid[i] " ")))
          print pid[i]
    }'
}
# Ends what the panes run, then their server; tm_cleanup does it on every way out. The
# programs are asked to end while their terminal is still there: a terminal that goes away
# under a program that is already exiting can leave it spinning for ever (the leak check at
# exit waits for a stop that the hang-up's SIGCONT took away). What stays is killed.
tm_stop() {
  local pids end
  pids=$(tm_pids inner)
  if [ -n "$pids" ]; then
    kill -TERM $pids 2>/dev/null
    end=$((SECONDS + 20))
    while [ -n "$(tm_pids inner)" ] && [ $SECONDS -lt $end ]; do sleep 0.1; done
  fi
  tm kill-server 2>/dev/null || true
  pids=$(tm_pids all)
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null
  return 0
}
tm_cleanup() {
  tm_stop
  [ -n "${TM_TMP:-}" ] && rm -rf "$TM_TMP"
  return 0
}
trap tm_cleanup EXIT
TM_TMP=$(mktemp -d)
export HOME="$TM_TMP/home"
mkdir -p "$HOME"

tm_start() {
  local cols=$1 rows=$2 try
  shift 2
  # A busy machine now and then loses a tmux server as it starts: try again.
  for try in 1 2 3; do
    tm new-session -d -s e2e -x "$cols" -y "$rows" "$*; echo \"EXIT=\$?\"; sleep 600" 2>/dev/null &&
      tm has-session -t e2e 2>/dev/null && break
    tm kill-server 2>/dev/null || true
    sleep 0.5
  done
  tm set-option -t e2e remain-on-exit on >/dev/null
  TM_PANES="$TM_PANES $(tm display-message -p -t e2e '#{pane_pid}')"
}
# Waits until a process of the panes runs a command line that matches (a grep -E pattern):
# keys meant for a command must not reach qx before it has handed the terminal over.
tm_wait_proc() {
  local end=$((SECONDS + TM_DEADLINE)) pid
  while [ $SECONDS -lt $end ]; do
    for pid in $(tm_pids inner); do
      tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline" | grep -qE -- "$1" && return 0
    done
    sleep 0.05
  done
  fail "timed out waiting for a process: $1"
}
tm_screen() { tm capture-pane -p -t e2e 2>/dev/null; }
tm_keys() { tm send-keys -t e2e "$@"; }
tm_bytes() { tm send-keys -t e2e -l "$1"; }
fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  tm_screen >&2
  exit 1
}
# Waits until the screen shows the text (a grep -E pattern), or fails after the deadline.
tm_wait() {
  local end=$((SECONDS + TM_DEADLINE))
  while [ $SECONDS -lt $end ]; do
    tm_screen | grep -qE -- "$1" && return 0
    sleep 0.05
  done
  fail "timed out waiting for: $1"
}
# Waits until a screen row (1-based) matches the pattern.
tm_wait_row() {
  local row=$1 pat=$2 end=$((SECONDS + TM_DEADLINE))
  while [ $SECONDS -lt $end ]; do
    tm_screen | sed -n "${row}p" | grep -qE -- "$pat" && return 0
    sleep 0.05
  done
  fail "timed out waiting for row $row to match: $pat"
}
# Waits until a command succeeds, or fails after the deadline: until_true WHAT COMMAND...
until_true() {
  local what=$1 end=$((SECONDS + TM_DEADLINE))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "timed out waiting for: $what"
    sleep 0.05
  done
}
# True when the screen does not show the text (a grep -E pattern).
off_screen() { ! tm_screen | grep -qE -- "$1"; }
# True when qx is back from a command it ran: its own screen (the alternate one) is up again,
# and the terminal's screen under it ends with the line (a grep -E pattern) that the command
# left last. The panels alone prove nothing: they also stand there before qx took the key that
# starts the command, and a key sent then reaches the command instead of qx.
qx_back_from() {
  [ "$(tm display-message -p -t e2e '#{alternate_on}' 2>/dev/null)" = 1 ] &&
    tm capture-pane -p -a -t e2e 2>/dev/null | grep -v '^ *$' | tail -n 1 | grep -qE -- "$1"
}
# True when qx runs no command: nothing but qx itself is left in the panes' sessions. Once a
# command is known to have started, this holds only when it has ended and been waited for.
no_command() { [ "$(tm_pids inner | wc -l)" -le 1 ]; }
# Quits qx with F10 and Enter, and waits for its exit status 0.
qx_quit() {
  tm_keys F10
  tm_wait 'Do You want to quit'
  tm_keys Enter
  tm_wait '^EXIT=0'
}
# Opens Options, Editor... from the menu bar and waits for its dialog.
qx_editor_dialog() {
  tm_keys F9
  tm_wait 'Panel +Type'
  tm_keys Right Right Right
  tm_wait 'Editor\.\.\.'
  tm_keys e
  tm_wait 'Select which editor to use for F4'
}

# Types a command and runs it once the command line (row 24) shows it, so a slow machine cannot
# make the prompt seem back before the command ran.
run_typed() {
  tm_bytes "$1"
  local end=$((SECONDS + TM_DEADLINE))
  until tm_screen | sed -n 24p | grep -qF -- "$1"; do
    [ $SECONDS -lt $end ] || fail "the command line does not show: $1"
    sleep 0.05
  done
  tm_keys Enter
}
