#!/usr/bin/env bash
# The command line meets the host: the active panel follows where each command's shell ended
# (cd, a drive letter, a DOS path, a failed list, a user-menu entry), with the table of what
# the prompt said after each; the program's own command line (--help, --version, an unknown
# option, two directories, --last-dir with the shell function of the README).
# Usage: qx_command_dirs.sh BUILD_DIR
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c" d="$TM_TMP/d"
mkdir -p "$QX" "$c/sub" "$d/x"
: > "$QX/QX.EXT"
printf 'G: go up one directory\n    cd ..\n' > "$QX/QX.MNU"
export QXDRIVES="C=$c;D=$d"

table=""
# The prompt once the panels are back after a command, as the panel's path.
after() {
  local what=$1 want=$2
  tm_wait_row 24 "^$(printf '%s' "$want" | sed 's/[\\$.]/\\&/g')>\$"
  tm_wait_row 25 '1Help'
  table+=$(printf '%-22s %s' "$what" "$want")$'\n'
}

for sh in /bin/sh /bin/bash /usr/bin/fish; do
  [ -x "$sh" ] || continue
  table+="SHELL=$sh"$'\n'
  tm_start 80 25 "cd '$c' && SHELL=$sh '$qx'"
  tm_wait_row 24 '^C:\\>$'
  run_typed 'cd sub';        after 'cd sub' 'C:\SUB'
  tm_wait_row 3 '^║\.\.'      # the panel lists SUB: ".." first
  run_typed 'cd ..';         after 'cd ..' 'C:\'
  run_typed 'cd /tmp';       after 'cd /tmp' 'E:\'
  run_typed 'D:';            after 'D:' 'D:\'
  run_typed 'cd D:\X';       after 'cd D:\X' 'D:\X'
  run_typed 'C:';            after 'C:' 'C:\'
  run_typed 'false; cd sub'; after 'false; cd sub' 'C:\SUB'
  tm_keys F2
  tm_wait ' User Menu '
  tm_keys g;                 after 'F2 G (cd ..)' 'C:\'
  qx_quit
  tm_stop
  TM_PANES=""
done
echo "$table"

# The program's own command line, with no terminal on stdin or stdout.
"$qx" --help </dev/null >"$TM_TMP/out" 2>"$TM_TMP/err"; st=$?
[ $st = 0 ] && grep -q '^Usage: qx ' "$TM_TMP/out" && [ ! -s "$TM_TMP/err" ] ||
  fail "--help: status $st, stdout $(head -1 "$TM_TMP/out"), stderr $(cat "$TM_TMP/err")"
echo "qx --help: status $st, stdout: $(head -1 "$TM_TMP/out")"
"$qx" --version </dev/null >"$TM_TMP/out" 2>"$TM_TMP/err"; st=$?
[ $st = 0 ] && grep -qE '^qx [0-9]+\.[0-9]+' "$TM_TMP/out" && [ ! -s "$TM_TMP/err" ] ||
  fail "--version: status $st"
echo "qx --version: status $st, stdout: $(cat "$TM_TMP/out")"
"$qx" -x </dev/null >"$TM_TMP/out" 2>"$TM_TMP/err"; st=$?
[ $st = 2 ] && [ ! -s "$TM_TMP/out" ] && grep -q "unknown option '-x'" "$TM_TMP/err" &&
  grep -q '^Usage: qx ' "$TM_TMP/err" || fail "-x: status $st"
echo "qx -x: status $st, stderr: $(head -1 "$TM_TMP/err")"
"$qx" "$c/none" </dev/null >/dev/null 2>"$TM_TMP/err"; st=$?
[ $st = 2 ] && grep -q 'no such directory' "$TM_TMP/err" || fail "a missing directory: status $st"

# Two directories: the active panel and the other one.
tm_start 80 25 "cd / && SHELL=/bin/sh '$qx' '$c/sub' '$d/x'"
tm_wait_row 24 '^C:\\SUB>$'
tm_wait_row 1 'D:\\X'
echo "qx $c/sub $d/x: prompt C:\\SUB>, the other panel D:\\X"
qx_quit
tm_stop
TM_PANES=""

# --last-dir with the README's shell function, in bash: the shell ends where qx did.
rc="$TM_TMP/rc.bash"
sed -n '/^    qx() {/,/; }$/p' "$(dirname "$0")/../../README.md" | sed 's/^    //' > "$rc"
grep -q 'last-dir' "$rc" || fail "no shell function in the README"
mkdir -p "$c/sub/deeper"
tm_start 80 25 "cd '$c' && PATH='$(dirname "$qx")':\$PATH SHELL=/bin/sh bash -c 'source \"$rc\"; qx; pwd > \"$TM_TMP/pwd\"'"
tm_wait_row 24 '^C:\\>$'
run_typed 'cd sub/deeper'
tm_wait_row 24 '^C:\\SUB\\DEEPER>$'
qx_quit
until_true "the shell's pwd" test -s "$TM_TMP/pwd"
[ "$(cat "$TM_TMP/pwd")" = "$c/sub/deeper" ] || fail "bash ended in $(cat "$TM_TMP/pwd")"
echo "--last-dir: bash's pwd after qx: $(cat "$TM_TMP/pwd")"
echo ok
