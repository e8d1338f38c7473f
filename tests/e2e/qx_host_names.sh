#!/usr/bin/env bash
# The host name at a glance: walking over four files, the mini status line shows a long host
# name in place of its short name, an 8.3 name as the panel shows it, a Cyrillic host name, and
# a name longer than the line cut with an arrow; the info view shows the host path.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
c="$TM_TMP/c"
mkdir -p "$QX" "$c"
long="a quite long host name.txt"
cyrillic="Годовой отчёт за 2026.txt"
longest="an entry whose host name is longer than the mini status line.txt"
for n in "$long" readme.txt "$cyrillic" "$longest"; do printf 'x' > "$c/$n"; done
export QXDRIVES="C=$c"

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'

# The left panel's mini status line (row 22, inside the frame) for each entry in turn.
row22() { tm_screen | sed -n 22p | sed 's/^║//; s/║.*//'; }
moved() { [ "$(row22)" != "$prev" ]; }
seen="" prev=$(row22)
for i in 1 2 3 4; do
  seen="$seen|$prev"
  [ $i = 4 ] && break
  tm_keys Down
  until_true "the cursor moved" moved
  prev=$(row22)
done
want_long="$long $(printf "%9s" 1)"
want_cyrillic="$cyrillic $(printf "%9s" 1)"
want_longest="${longest:0:37}→"
for want in "$want_long" "$want_cyrillic" "$want_longest"; do
  case "$seen" in
    *"|$want"*) ;;
    *) fail "no mini status line '$want' in:$seen" ;;
  esac
done
case "$seen" in
  *"|readme   txt         1 "*) ;;
  *) fail "the 8.3 name's line changed:$seen" ;;
esac

# Ctrl-L: the other panel describes this one, its host path under the DOS path.
tm_keys C-l
tm_wait_row 11 "─ $c ─"
tm_keys C-l
qx_quit
echo ok
