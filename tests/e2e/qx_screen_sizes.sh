#!/usr/bin/env bash
# qx takes the terminal's size: started at each size of the table the frames stand where the
# formulas put them and the key bar spreads over the width; resized while it runs, it shows what
# a fresh start at the new size shows; too small a terminal shows message 4 until Esc gives
# status 1; Alt-F9 goes to the original 80x25 screen and back, kept by Shift-F9.
source "$(dirname "$0")/lib/tmux.sh"
build=$(cd "${1:-build}" && pwd)
export QX="$HOME/qxhome"
mkdir -p "$QX" "$TM_TMP/c/sub"
echo hi >"$TM_TMP/c/file.txt"
touch -d '2020-01-02 03:04' "$TM_TMP/c/file.txt" "$TM_TMP/c/sub" "$TM_TMP/c"
export QXDRIVES="C=$TM_TMP/c"
qx="cd '$TM_TMP/c' && '$build/shell/app/qx'"
MAIN_SOCK=$TM_SOCK

# Checks a screen (on standard input) of a terminal of COLS x ROWS: both panels' frames, the key
# bar's ten keys at their pitch, the command line above it.
check_layout() {
  cat >"$TM_TMP/screen"
  python3 - "$1" "$2" "$TM_TMP/screen" <<'EOF' || return 1
import sys
cols, rows = int(sys.argv[1]), int(sys.argv[2])
lines = open(sys.argv[3], encoding="utf-8").read().split("\n")
w = min(cols, 255)
def at(r, c):  # 1-based
    line = lines[r - 1] if r - 1 < len(lines) else ""
    return line[c - 1] if c - 1 < len(line) else " "
bad = []
# The clock stands on the right panel's top right corner.
for left, right in ((1, w // 2), (w // 2 + 1, w // 2 * 2)):
    if at(1, left) != "\u2554" or (left == 1 and at(1, right) != "\u2557"):
        bad.append("top frame %d..%d" % (left, right))
pitch = max(8, w // 10)
bar = lines[rows - 1] if rows - 1 < len(lines) else ""
for k in range(10):
    num = "%2d" % (k + 1)
    if bar[k * pitch:k * pitch + 2] != num:
        bad.append("key %d not at column %d" % (k + 1, k * pitch + 1))
if not bar[9 * pitch + 2:].startswith("Quit"):
    bad.append("no Quit label")
if not lines[rows - 2].startswith("C:\\>"):
    bad.append("no command line")
if bad:
    print("; ".join(bad), file=sys.stderr)
    sys.exit(1)
EOF
}
# The screen cell by cell with its colours, the clock masked.
screen_cells() {
  tm capture-pane -e -p -t e2e | python3 "$(dirname "$0")/lib/screen_cells.py" --mask-clock
}
# The screen a fresh qx shows at COLS x ROWS, on a server of its own, once the keys have been
# typed, the first row matches the pattern and the screen shows $box_text (when set); Esc then
# leaves whatever they opened.
box_text=
fresh_screen() {
  local keep=$TM_SOCK cols=$1 rows=$2 first=$3
  shift 3
  TM_SOCK="$MAIN_SOCK-fresh-${cols}x$rows-$#"
  tm_start "$cols" "$rows" "$qx"
  tm_wait_row "$rows" 'Quit'
  [ $# -gt 0 ] && tm_keys "$@"
  tm_wait_row 1 "$first"
  [ -n "$box_text" ] && tm_wait "$box_text"
  sleep 0.5
  screen_cells
  if [ $# -gt 0 ]; then
    tm_keys Escape
    tm_wait_row "$rows" '10Quit'
    [ -z "$box_text" ] || until_true "the box to close" off_screen "$box_text"
  fi
  tm_keys F10 && tm_wait 'Do You want to quit' && tm_keys Enter && tm_wait '^EXIT=0'
  tm kill-server 2>/dev/null
  TM_SOCK=$keep
}
# The running qx, resized to COLS x ROWS, shows what a fresh start shows after the keys (see
# fresh_screen).
resized_like_fresh() {
  local end
  fresh_screen "$@" >"$TM_TMP/want"
  tm resize-window -t e2e -x "$1" -y "$2"
  end=$((SECONDS + TM_DEADLINE))
  while :; do
    screen_cells >"$TM_TMP/got"
    python3 "$(dirname "$0")/lib/screen_diff.py" "$TM_TMP/want" "$TM_TMP/got" >"$TM_TMP/diff" &&
      return 0
    [ $SECONDS -lt $end ] || break
    sleep 0.1
  done
  cat "$TM_TMP/diff" >&2
  fail "the screen at $1x$2 after resizing is not a fresh start's"
}

# The first start writes QX.INI and shows the about box once.
tm_start 80 25 "$qx"
tm_wait 'The QUILLFEN Commander,  Version 3.0'
tm_wait_row 25 'Quit'
qx_quit
tm kill-server

for size in 80x24 80x25 120x40 200x60 300x100; do
  cols=${size%x*} rows=${size#*x}
  TM_SOCK="$MAIN_SOCK-$size"
  tm_start "$cols" "$rows" "$qx"
  tm_wait_row "$rows" 'Quit'
  until_true "the layout at $size" eval 'tm_screen | check_layout $cols $rows'
  # The menu bar fills the top row with its titles.
  tm_keys F9
  tm_wait_row 1 '^ +Left +Files +Commands +Options +Right'
  until_true "the menu bar to close" eval 'tm_keys Escape; sleep 0.2; off_screen "Commands +Options"'
  qx_quit
  tm kill-server
done

# Live resizing: the panels, and a command that runs meanwhile.
TM_SOCK="$MAIN_SOCK-resize"
tm_start 200 60 "$qx"
tm_wait_row 60 'Quit'
resized_like_fresh 100 30 .
tm resize-window -t e2e -x 79 -y 24
tm_wait_row 12 '^ +Press a key to enter QUILLFEN CommanderS_ *$'
resized_like_fresh 200 60 .
tm_bytes 'sleep 1'
tm_keys Enter
tm_wait_proc '^sleep 1'
tm resize-window -t e2e -x 100 -y 30
tm_wait_row 30 'Quit'
tm_bytes 'clear'   # the user's screen behind the panels is the fresh start's again
tm_keys Enter
tm_wait_row 30 'Quit'
resized_like_fresh 100 30 .
# The editor lays its window out again too.
tm_keys Down F4
tm_wait_row 1 '^  File:'
resized_like_fresh 200 60 '^  File:' Down F4
tm_keys Escape
tm_wait_row 60 '10Quit'   # the panels' key bar, not the editor's
qx_quit
tm kill-server

# A dialog, the menus and a help page open while the terminal changes size stand where a fresh
# start at the new size puts them, over the panels laid out again; closed, they leave the
# panels of the new size.
TM_SOCK="$MAIN_SOCK-boxes"
tm_start 200 60 "$qx"
tm_wait_row 60 'Quit'
box_text='Create the directory'
tm_keys F7
tm_wait "$box_text"
resized_like_fresh 100 30 . F7
tm resize-window -t e2e -x 79 -y 24
tm_wait_row 12 '^ +Press a key to enter QUILLFEN CommanderS_ *$'
resized_like_fresh 200 60 . F7
tm_keys Escape
until_true "the dialog to close" off_screen "$box_text"
box_text=
resized_like_fresh 200 60 .
box_text='Left +Files +Commands'
tm_keys F9
tm_wait_row 1 "$box_text"
resized_like_fresh 100 30 "$box_text" F9
resized_like_fresh 200 60 "$box_text" F9
tm_keys Escape
until_true "the menus to close" off_screen "$box_text"
box_text='Ctrl-Esc'
tm_keys F1
tm_wait "$box_text"
resized_like_fresh 100 30 . F1
resized_like_fresh 200 60 . F1
tm_keys Escape
until_true "the help to close" off_screen "$box_text"
box_text=
resized_like_fresh 200 60 .
qx_quit
tm kill-server

# Too small from the start: message 4 centred, Esc leaves with status 1 and says why.
TM_SOCK="$MAIN_SOCK-small"
tm_start 79 24 "$qx 2>'$TM_TMP/err'"
tm_wait_row 12 '^ +Press a key to enter QUILLFEN CommanderS_ *$'
tm_keys Escape
tm_wait '^EXIT=1'
grep -qx 'qx: needs a terminal of at least 80x20; this one is 79x24' "$TM_TMP/err" ||
  fail "stderr: $(cat "$TM_TMP/err")"
# It starts by itself once the terminal is big enough.
tm kill-server
TM_SOCK="$MAIN_SOCK-small-again"
tm_start 60 20 "$qx"
tm_wait_row 10 'Press a key to enter'
tm resize-window -t e2e -x 90 -y 22
tm_wait_row 22 'Quit'
until_true "the layout at 90x22" eval 'tm_screen | check_layout 90 22'
qx_quit
tm kill-server

# Alt-F9: the original 80x25 screen and back, kept by Shift-F9 across a restart.
save_setup() {
  local saved
  saved=$(stat -c %y "$QX/QX.INI")
  tm_keys S-F9
  tm_wait 'Do You wish to save current setup \?'
  tm_keys Enter
  until_true "QX.INI saved" eval '[ "$(stat -c %y "$QX/QX.INI")" != "$saved" ]'
}
TM_SOCK="$MAIN_SOCK-altf9"
tm_start 200 60 "$qx"
tm_wait_row 60 'Quit'
tm_keys M-F9
tm_wait_row 25 '^ 1Help   2Menu .*10Quit *$'
save_setup
qx_quit
tm kill-server
TM_SOCK="$MAIN_SOCK-altf9-again"
tm_start 200 60 "$qx"
tm_wait_row 25 '^ 1Help   2Menu .*10Quit *$'
tm_keys M-F9
tm_wait_row 60 'Quit'
until_true "the layout at 200x60" eval 'tm_screen | check_layout 200 60'
save_setup
qx_quit
tm kill-server
TM_SOCK="$MAIN_SOCK-altf9-third"
tm_start 200 60 "$qx"
tm_wait_row 60 'Quit'
qx_quit
tm kill-server

# A terminal without colours starts in black and white: no blue panels.
TM_SOCK="$MAIN_SOCK-mono"
tm_start 80 25 "export NO_COLOR=1; $qx"
tm_wait_row 25 'Quit'
tm capture-pane -e -p -t e2e | grep -q $'\e\\[[0-9;]*44m' && fail "NO_COLOR shows blue panels"
qx_quit
tm kill-server

# Terminals that cannot show a full screen: status 1 and a line on stderr, no byte on the
# terminal.
for term in dumb unset; do
  python3 - "$build/shell/app/qx" "$term" <<'EOF' || fail "TERM=$term"
import os, pty, subprocess, sys
master, slave = pty.openpty()
env = dict(os.environ)
env.pop("TERM", None)
if sys.argv[2] != "unset":
    env["TERM"] = sys.argv[2]
p = subprocess.run([sys.argv[1]], stdin=slave, stdout=slave, stderr=subprocess.PIPE, env=env,
                   timeout=20)
os.close(slave)
os.set_blocking(master, False)
try:
    out = os.read(master, 4096)
except OSError:
    out = b""
err = p.stderr.decode()
if p.returncode != 1 or out or "needs a full-screen terminal" not in err:
    print("status %d, terminal got %r, stderr %r" % (p.returncode, out, err), file=sys.stderr)
    sys.exit(1)
EOF
done
echo ok
