#!/usr/bin/env bash
# The command line in a terminal: a typed command runs in the active panel's directory and the
# panels come back with its file listed; Ctrl-O shows what commands wrote and hides it again;
# an interactive command takes input; Ctrl-C ends a long command, not qx; a file named with
# shell syntax, inserted with Ctrl-J or run with Enter, reaches the command as its own name;
# Ctrl-E brings back the last command, also after a restart through QX.INI.
# Usage: commands.sh BUILD_DIR
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome" SHELL=/bin/sh
c="$TM_TMP/c"
mkdir -p "$QX" "$c/work"
: > "$QX/QX.EXT"   # no associations: Enter on a program runs it
export QXDRIVES="C=$c"
script="$c/work/\$(x).sh"
printf '#!/bin/sh\necho "ran:$0:$1"\n' > "$script"
chmod 755 "$script"

prompt_alone() { tm_wait_row 24 '^C:\\WORK>$'; }
# Waits until the command has ended and qx has the keys again: the terminal's screen ends with
# the line the command left last (a grep -E pattern), and the command line is empty.
ran() {
  until_true "qx back after a command that left: $1" qx_back_from "$1"
  prompt_alone
}
# Shows the user's screen, checks it for a line (a grep -E pattern), and gives the panels back.
output_has() {
  tm_keys C-o
  tm_wait "$1"
  tm_keys C-o
  # The user's screen has the key bar too: the panels are back once they cover the line.
  until_true "the panels to cover: $1" off_screen "$1"
  tm_wait_row 25 '1Help'
}

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'
tm_keys Enter                      # into WORK, the only entry of C:\
tm_wait_row 24 '^C:\\WORK>$'

# A typed command runs in the panel's directory; the panels come back and list its file.
run_typed 'echo hello > out.txt'
ran '^C:\\WORK>echo hello > out\.txt$'
[ "$(cat "$c/work/out.txt")" = hello ] || fail "out.txt is not in the panel's directory"
tm_wait '(OUT|out)( +|\.)(TXT|txt)'

# Ctrl-O shows what a command wrote, and hides it again.
run_typed 'ls'
ran "'\\\$\\(x\\)\\.sh' +out\\.txt"
output_has "'\\\$\\(x\\)\\.sh' +out\\.txt"

# The file with shell syntax in its name: Ctrl-J inserts it as a word of its own ...
tm_keys Down                       # from ".." to "$(X).SH", which sorts before OUT.TXT
tm_bytes 'echo '
tm_keys C-j
tm_wait_row 24 "^C:\\\\WORK>echo '\\\$\\(x\\)\\.sh' ?\$"
tm_keys Enter
ran '^\$\(x\)\.sh$'
output_has '^\$\(x\)\.sh$'
# ... and Enter runs it.
tm_keys Enter
ran '^ran:\./\$\(x\)\.sh:$'
output_has '^ran:\./\$\(x\)\.sh:$'

# An interactive command reads what is typed while it runs.
run_typed 'read x; echo got-$x'
tm_wait_proc 'read x; echo got-'
tm_bytes abc
tm_keys Enter
ran '^got-abc$'
output_has '^got-abc$'

# Ctrl-C ends the command, and qx goes on.
run_typed 'sleep 30; echo not-stopped'
tm_wait_proc '^sleep 30 $'
started=$SECONDS
tm_keys C-c
TM_DEADLINE=10 ran '^\^C'
[ $((SECONDS - started)) -lt 20 ] || fail "Ctrl-C did not end the command"
tm_keys C-o
tm_wait '^\^C'
tm_screen | grep -qx 'not-stopped' && fail "the command went on after Ctrl-C"
tm_keys C-o
tm_wait_row 25 '1Help'

# Ctrl-E brings the last command back; Esc clears it.
tm_keys C-e
tm_wait_row 24 '^C:\\WORK>sleep 30; echo not-stopped$'
tm_keys Escape
prompt_alone

# The history survives a restart through QX.INI.
run_typed 'echo saved-last'
ran '^saved-last$'
tm_keys S-F9
tm_wait 'Do You wish to save current setup \?'
tm_keys Enter
tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Enter
tm_wait '^EXIT=0'
grep -q 'echo saved-last' "$QX/QX.INI" || fail "QX.INI holds no history"
tm kill-session -t e2e
tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_keys C-e
tm_wait_row 24 'echo saved-last$'
tm_keys Escape
tm_wait_row 24 '^C:\\>$'
tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
