#!/usr/bin/env bash
# The tree cache and disk errors as a user meets them, checked on the host: a drive of 10,000
# directories scans into a TREEINFO.QXD that matches find's list; a drive whose host root goes
# while it is shown gives "Can't read disk" and another drive can be chosen; a read-only mount
# gives the write-protect question on F7, and Retry after making it writable makes the
# directory. The mount part is skipped where mounting is not permitted.

# Mounts are made in a mount namespace of this script only, so that none outlives it.
if [ -z "${QX_E2E_PRIVATE_MOUNTS:-}" ] && unshare -m --propagation private true 2>/dev/null; then
  QX_E2E_PRIVATE_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi

source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome"
export XDG_CACHE_HOME="$HOME/cache"
c="$TM_TMP/c" d="$TM_TMP/d" e="$TM_TMP/e"
mkdir -p "$QX" "$XDG_CACHE_HOME" "$c" "$d" "$e"
printf 'here' > "$d/on-d.txt"

mounted=0
cleanup() {
  if [ "$mounted" = 1 ]; then umount -l "$e" 2>/dev/null || true; fi
  tm_cleanup
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
if mount -t tmpfs -o size=1m qxe2e "$e" 2>/dev/null; then
  mounted=1
else
  echo "skipped the read-only mount: mounting is not permitted here"
fi
export QXDRIVES="C=$c;D=$d;E=$e"

# 10,000 directories, ten to a parent, breadth first, with 8.3 names of both cases.
python3 - "$c" 10000 <<'EOF'
import os, sys
root, left = sys.argv[1], int(sys.argv[2])
parents, i = [root], 0
while left:
    for k in range(10):
        if not left:
            break
        name = "d%d" % k if k % 3 else "Sub%d.dir" % len(parents)
        path = os.path.join(parents[i], name)
        os.mkdir(path)
        parents.append(path)
        left -= 1
    i += 1
EOF

cache() { find "$XDG_CACHE_HOME" -iname 'treeinfo*.qxd' -print -quit; }
# The terminal's cursor at a cell (0-based column and row).
cursor_at() { [ "$(tm display -p -t e2e '#{cursor_x},#{cursor_y}')" = "$1,$2" ]; }

tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\>$'

# (a) The tree picker scans the drive; its cache holds every directory find sees, in order.
tm_keys M-F10
tm_wait 'Speed search'
tm_keys Escape
until_true "the picker closed" off_screen 'Speed search'
file=$(cache)
[ -n "$file" ] || fail "no tree cache after the picker"
find "$c" -mindepth 1 -type d -printf '%P\n' | python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
if len(data) % 18:
    sys.exit("the cache is %d bytes, no whole number of records" % len(data))
recs = [struct.unpack_from("<14sHH", data, i) for i in range(0, len(data), 18)]
if recs[0][0].rstrip(b"\0"):
    sys.exit("record 0 has a name")
seen, paths, todo = set(), [], [(0, "")]
while todo:
    i, path = todo.pop()
    if i in seen:
        sys.exit("record %d is reached twice" % i)
    seen.add(i)
    name, sibling, child = recs[i]
    if name[13] != 0:
        sys.exit("record %d: byte 13 is not 0" % i)
    if i:
        path = (path + "\\" if path else "") + name.split(b"\0")[0].decode("cp866")
        paths.append(path)
    for link in (sibling, child):
        if link and (link <= i or link >= len(recs)):
            sys.exit("record %d links to %d" % (i, link))
    if sibling:
        todo.append((sibling, path.rpartition("\\")[0] if i else ""))
    if child:
        todo.append((child, path))
want = sorted(line.rstrip("\n").replace("/", "\\").upper() for line in sys.stdin)
if len(seen) != len(recs):
    sys.exit("%d of %d records are reached from the root" % (len(seen), len(recs)))
if sorted(paths) != want:
    missing = sorted(set(want) - set(paths))[:3]
    extra = sorted(set(paths) - set(want))[:3]
    sys.exit("the cache differs from find: missing %s, extra %s" % (missing, extra))
print("cache: %d records match find" % len(recs))
' "$file" || fail "the tree cache does not match the host"

# (b) The left panel on D:, whose host root then goes: re-reading it cannot read the disk;
# C is typed in its place.
tm_keys M-F1
tm_wait 'Choose +drive'
tm_keys d
tm_wait 'on-d +txt'
mv "$d" "$d-away"
tm_keys C-r
tm_wait "Can't read disk in drive D:"
tm_wait 'Drive not ready'
# Keys typed before its input line runs are thrown away: the cursor on the letter tells it runs.
until_true "the cursor on the drive letter" cursor_at 58 10
tm_keys c Enter
until_true "the dialog closed" off_screen "Can't read disk"
tm_wait_row 1 '^[^╗]* C:\\ '
until_true "the panel to leave D:" off_screen 'on-d'
mv "$d-away" "$d"

# (c) A read-only mount: F7 asks Retry or Abort; made writable, Retry makes the directory.
if [ "$mounted" = 1 ]; then
  mount -o remount,ro "$e" || fail "cannot make the mount read-only"
  tm_keys M-F1
  tm_wait 'Choose +drive'
  tm_keys e
  tm_wait_row 1 '^[^╗]* E:\\ '
  tm_keys F7
  tm_wait 'Create the directory'
  tm_bytes 'newdir'
  tm_keys Enter
  tm_wait 'Error on drive E:'
  tm_wait '"Write protection"'
  tm_wait 'Retry'
  [ -e "$e/newdir" ] && fail "the directory exists on a read-only mount"
  mount -o remount,rw "$e" || fail "cannot make the mount writable again"
  tm_keys Enter
  until_true "newdir on the host" test -d "$e/newdir"
  until_true "the question closed" off_screen 'Write protection'
  tm_wait '║NEWDIR'
fi

tm_keys F10
tm_wait 'Do You want to quit'
tm_keys Enter
tm_wait '^EXIT=0'
echo ok
