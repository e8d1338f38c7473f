#!/usr/bin/env bash
# Enter on a file runs what the host can run: a script without a DOS extension that has its
# execute bit and a "#!" line, and a .BAT without the execute bit, through sh; a text file that
# merely carries the execute bit is not run.
# Usage: qx_run_files.sh BUILD_DIR
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome" SHELL=/bin/sh
c="$TM_TMP/c"
mkdir -p "$QX" "$c/work"
: > "$QX/QX.EXT"   # no associations: Enter decides by the file alone
export QXDRIVES="C=$c"
out="$TM_TMP/ran"
printf '#!/bin/sh\necho "configure ran in $(pwd)" >> "%s"\n' "$out" > "$c/work/configure"
chmod 755 "$c/work/configure"
printf 'echo "build.bat ran as $0" >> "%s"\n' "$out" > "$c/work/build.bat"
chmod 644 "$c/work/build.bat"
printf 'echo "notes ran" >> "%s"\n' "$out" > "$c/work/notes"
chmod 755 "$c/work/notes"

tm_start 80 25 "cd '$c/work' && '$qx'"
tm_wait_row 24 '^C:\\WORK>$'
# Entries in name order after "..": BUILD.BAT, CONFIGUR~?, NOTES.
tm_keys Down Down
tm_wait_row 22 '║configure '
tm_keys Enter
until_true "configure to run" grep -qs 'configure ran' "$out"
grep -qx "configure ran in $c/work" "$out" || fail "configure: $(cat "$out")"
echo "Enter on configure (755, #!/bin/sh): $(tail -1 "$out")"
tm_wait_row 24 '^C:\\WORK>$'
tm_wait_row 25 '1Help'
tm_keys Up
tm_wait_row 22 '║build +bat'
tm_keys Enter
until_true "build.bat to run" grep -q 'build.bat ran' "$out"
grep -qx "build.bat ran as $c/work/build.bat" "$out" || fail "build.bat: $(cat "$out")"
echo "Enter on build.bat (644): $(tail -1 "$out")"
tm_wait_row 24 '^C:\\WORK>$'
tm_wait_row 25 '1Help'
tm_keys Down Down
tm_wait_row 22 '║notes '
tm_keys Enter
# Nothing is to happen; a command typed after it runs after anything Enter started.
tm_bytes 'echo after >> "'"$out"'"'
tm_wait_row 24 'after'
tm_keys Enter
until_true "the typed command to run" grep -q '^after$' "$out"
grep -q 'notes ran' "$out" && fail "a text file with the execute bit was run"
tm_wait_row 24 '^C:\\WORK>$'
echo "Enter on notes (755, no #!): nothing ran"
qx_quit
echo ok
