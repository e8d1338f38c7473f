#!/usr/bin/env bash
# Alt-F7, Ctrl-A and Ctrl-G as a user meets them, checked on the host: a pattern finds a file
# two directories down, Enter on it shows its directory with the cursor on it; Ctrl-A there
# makes it read-only and back; Ctrl-G on a program shows its header, and so does Set of
# Ctrl-A on it.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
export XDG_CACHE_HOME="$HOME/cache"
c="$TM_TMP/c"
mkdir -p "$QX" "$XDG_CACHE_HOME" "$c/docs/old"
printf 'notes' > "$c/docs/old/readme.txt"
printf 'x' > "$c/x.txt"
{ printf 'MZ\240\001'; head -c 24 /dev/zero; } > "$c/prog.exe"
export QXDRIVES="C=$c"
mode_is() { [ "$(stat -c %a "$c/docs/old/readme.txt")" = "$1" ]; }

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'

tm_keys M-F7
tm_wait ' Find file '
tm_wait 'File\(s\) to find'
tm_bytes 'readme'
tm_keys Enter
tm_wait 'Current Drive'
tm_keys Enter
tm_wait '1 file\(s\) found'
tm_wait 'C:\\DOCS\\OLD\\README.TXT'
tm_keys Enter
until_true "the find window closed" off_screen ' Find file '
tm_wait 'C:\\DOCS\\OLD'
tm_wait_row 22 'readme'

tm_keys C-a
tm_wait ' Attributes '
tm_wait '"readme.txt"'
tm_wait '\[X\] Archive'
tm_keys Space Enter
until_true "read-only on the host" mode_is 444
tm_keys C-a
tm_wait '\[X\] Read only'
tm_keys Space Enter
until_true "writable again" mode_is 644

# The root: DOCS, prog.exe, x.txt.
tm_keys 'C-\'
tm_wait_row 3 '^║DOCS'
tm_keys Home Down
tm_wait_row 22 'prog'
tm_keys C-g
tm_wait ' Exe file info '
tm_wait 'Partial page length: +01A0'
tm_keys Enter
until_true "the header box closed" off_screen ' Exe file info '
tm_keys C-a
tm_wait ' Attributes '
tm_keys Enter
tm_wait ' Exe file info '
tm_keys Enter
until_true "the header box closed after Set" off_screen ' Exe file info '
qx_quit
echo ok
