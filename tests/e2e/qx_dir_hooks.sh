#!/usr/bin/env bash
# Directory hook batch files as shell scripts that append to a log: diropen.bat once per entry
# (not again after Ctrl-R or a command run there), dirclose.bat once by its full path when the
# directory is left by "..", by Tab to the other panel or by a drive change, and names with a
# space or a '$' reach sh as one word.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c" d="$TM_TMP/d"
export LOG="$TM_TMP/hooks.log"
mkdir -p "$QX" "$c/hk" "$c/both" "$c/a b" "$c/a\$b" "$d"
: > "$LOG"
# No execute bit: a batch file runs through sh whatever its mode.
for dir in hk both; do echo 'echo "open $0" >> "$LOG"' > "$c/$dir/diropen.bat"; done
for dir in both "a b" "a\$b"; do echo 'echo "close $0" >> "$LOG"' > "$c/$dir/dirclose.bat"; done
chmod a-x "$c"/*/*.bat
export QXDRIVES="C=$c;D=$d"

lines() { [ "$(wc -l < "$LOG")" -ge "$1" ]; }
# The hook wrote its line; the next key waits until it has ended, or the hook would get it.
log_has() {
  until_true "log line $1" lines "$1"
  until_true "the hook to end" no_command
}

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 3 '^║A\$B '         # A$B, AB~2A ("a b"), BOTH, HK; the cursor on A$B

tm_keys Down Down Down Enter    # into HK
log_has 1
tm_wait_row 24 '^C:\\HK>'
tm_keys C-r
tm_bytes 'echo mark >> "$LOG"'
tm_keys Enter
log_has 2
tm_wait_row 24 '^C:\\HK>$'
tm_keys Enter                   # ".." back up: HK has no dirclose.bat
tm_wait_row 24 '^C:\\>$'
tm_keys Up Enter                # into BOTH
log_has 3
tm_wait_row 24 '^C:\\BOTH>$'
tm_keys Enter                   # ".." leaves it
log_has 4
tm_wait_row 24 '^C:\\>$'
tm_keys Up Enter                # into AB~2A
tm_wait_row 24 '^C:\\AB~2A>$'
tm_keys Tab                     # the other panel becomes active: AB~2A is left
log_has 5
tm_keys Enter                   # the right panel into A$B
tm_wait_row 24 '^C:\\A\$B>$'
tm_keys M-F2
tm_wait 'Choose  drive'
tm_keys d                       # a drive change leaves A$B
log_has 6
tm_wait_row 24 '^D:\\>$'
tm_keys C-r
sleep 0.5
qx_quit

want="open $c/hk/diropen.bat
mark
open $c/both/diropen.bat
close $c/both/dirclose.bat
close $c/a b/dirclose.bat
close $c/a\$b/dirclose.bat"
[ "$(cat "$LOG")" = "$want" ] || fail "hook log:
$(cat "$LOG")
wanted:
$want"
echo ok
