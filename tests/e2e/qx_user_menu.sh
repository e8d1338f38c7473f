#!/usr/bin/env bash
# The user menu and the associations of a directory's own QX.MNU and QX.EXT: an entry writes
# the current file's name through !.! into a file on the host, as one word whatever the name
# holds; an entry of eight command lines runs six; a hot key picks its entry; MENUCHAIN opens
# the chained menu; a command too long for the command line runs nothing and says so; Enter on
# a .TXT file runs its association with the other panel's path from the $ codes.
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome" SHELL=/bin/sh
c="$TM_TMP/c"
mkdir -p "$QX" "$c/s"
export QXDRIVES="C=$c"
# Shell syntax of every kind, a leading '-' and Cyrillic in one name.
name=$'-x;$(touch PWNED) `touch PWNED2` \'q\' п.txt'
printf 'hello\n' > "$c/s/$name"
long=$(printf 'y%.0s' $(seq 1 100))   # the line fits, the name put in does not
cat > "$c/s/QX.MNU" <<MNU
"The test menu
A: Write the name
  printf '%s\n' !.! > ../name.out
B: Eight lines
  echo 1 >> ../eight.out
  echo 2 >> ../eight.out
  echo 3 >> ../eight.out
  echo 4 >> ../eight.out
  echo 5 >> ../eight.out
  echo 6 >> ../eight.out
  echo 7 >> ../eight.out
  echo 8 >> ../eight.out
F5: Chained
  x MENUCHAIN=OTHER.MNU
L: Too long
  echo $long !.! > ../long.out
MNU
printf 'Z: In the chained menu\n  echo chained > ../chain.out\n' > "$c/s/OTHER.MNU"
printf 'txt: printf '"'"'%%s|%%s\\n'"'"' !.! $\\ > ../assoc.out\n' > "$c/s/QX.EXT"

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'
tm_keys Enter                      # into S, the only entry of C:\
tm_wait_row 24 '^C:\\S>$'
tm_keys Down                       # the file with the strange name sorts first
menu_open() {
  tm_keys F2
  tm_wait 'User Menu'
  tm_wait 'A: Write the name'
}
back() { tm_wait_row 25 '1Help'; tm_wait_row 24 '^C:\\S>$'; }

# A hot key runs its entry: the name arrives as one word, nothing in it ran, and its leading
# '-' cannot be read as an option.
menu_open
tm_keys a
until_true "the A entry" test -f "$c/name.out"
back
[ "$(cat "$c/name.out")" = "./$name" ] || fail "the name came out as: $(cat "$c/name.out")"
[ ! -e "$c/s/PWNED" ] && [ ! -e "$c/s/PWNED2" ] && [ ! -e "$c/PWNED" ] || fail "the name ran a command"

# Eight command lines: the first six run.
menu_open
tm_keys Down Enter
until_true "six lines in eight.out" bash -c "[ \"\$(cat '$c/eight.out' 2>/dev/null | wc -l)\" = 6 ]"
back
sleep 0.5
[ "$(tr -d '\n' < "$c/eight.out")" = 123456 ] || fail "eight.out: $(cat "$c/eight.out")"

# F5 is the hot key of the chain: the chained menu opens in its place.
menu_open
tm_keys F5
tm_wait 'Z: In the chained menu'
tm_keys Enter
until_true "the chained entry" test -f "$c/chain.out"
back

# A command longer than the command line runs nothing and says why.
menu_open
tm_keys l
tm_wait 'does not fit'
tm_keys Escape
back
until_true "the menu and the message closing" off_screen 'User Menu|nothing was run' 
[ ! -e "$c/long.out" ] || fail "the over-long command ran"

# Enter on the .TXT file: its association, with the other panel's path through the $ codes.
tm_keys Enter
until_true "the association" test -s "$c/assoc.out"
back
[ "$(cat "$c/assoc.out")" = "./$name|$c/" ] || [ "$(cat "$c/assoc.out")" = "./$name|$c" ] ||
  fail "the association wrote: $(cat "$c/assoc.out")"
[ ! -e "$c/s/PWNED" ] || fail "the name ran a command"
qx_quit
