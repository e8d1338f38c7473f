#!/usr/bin/env bash
# Making and deleting as a user meets them, checked on the host: F7 makes a directory and drops
# the tree cache; F8 on three marked files and a directory with a file in it asks, then removes
# them; a read-only file asks before it goes.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
export XDG_CACHE_HOME="$HOME/cache"
c="$TM_TMP/c"
mkdir -p "$QX" "$XDG_CACHE_HOME" "$c/full"
for n in a b c; do printf '%100s' x > "$c/$n.txt"; done
printf 'inside' > "$c/full/inner.txt"
printf 'keep' > "$c/ro.txt"
chmod 444 "$c/ro.txt"
export QXDRIVES="C=$c"

# The host name of an entry, any case; empty when there is none.
host() { find "$c" -maxdepth 1 -iname "$1" -print -quit; }
cache() { find "$XDG_CACHE_HOME" -iname 'treeinfo*.qxd' -print -quit; }
gone() { [ -z "$(host "$1")" ]; }
is_dir() { [ -d "$(host "$1")" ]; }
no_cache() { [ -z "$(cache)" ]; }

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'

# The tree picker scans the drive into its cache; Esc leaves it.
tm_keys M-F10
tm_wait ' QXD '
tm_wait 'Speed search'
tm_keys Escape
until_true "the picker closed" off_screen ' QXD '
[ -n "$(cache)" ] || fail "no tree cache after the picker"

# F7: the directory exists on the host and the cache is gone.
tm_keys F7
tm_wait 'Create the directory'
tm_bytes 'newdir'
tm_keys Enter
until_true "NEWDIR on the host" is_dir newdir
until_true "F7 to drop the tree cache" no_cache
tm_wait '║NEWDIR'

# Entries: FULL, NEWDIR, a.txt, b.txt, c.txt, ro.txt. Mark FULL and the three text files.
tm_keys Home
tm_wait_row 3 '^║FULL'
tm_keys Insert Down Insert Insert Insert
tm_wait_row 22 '300 bytes in 3 files'
tm_keys F8
tm_wait 'You have selected'
tm_wait '3 files and 1 Directories'
[ -n "$(host a.txt)" ] || fail "a file went before the answer"
tm_keys Enter
tm_wait 'You are deleting'
tm_keys Enter
tm_wait 'NOT EMPTY'
[ -d "$c/full" ] || fail "the directory went before the answer"
tm_keys Enter
until_true "the marked entries removed" gone full
for n in a.txt b.txt c.txt; do until_true "$n removed" gone "$n"; done
[ -d "$(host newdir)" ] && [ -f "$c/ro.txt" ] || fail "an entry that was not marked went"

# The read-only file: the question comes first, the file goes after it.
tm_keys End
tm_wait_row 22 '^║ro +txt +4 '
tm_keys F8
tm_wait "Do you wish to delete"
tm_wait "'ro\.txt' \?"
tm_keys Enter
tm_wait 'READ ONLY'
[ -f "$c/ro.txt" ] || fail "the read-only file went before the question"
tm_keys Enter
until_true "RO.TXT removed" gone ro.txt
[ -d "$(host newdir)" ] || fail "NEWDIR went too"

tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
