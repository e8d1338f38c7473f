#!/usr/bin/env bash
# install.exe under Wine on a private X server, driven as a user would with xdotool: the sample
# product of tests/sample is installed into C:\HARROW with a running copy of its program to
# close, files for the Windows and System directories that follow the version rule, an archive
# to unpack and a program group made through Wine's Program Manager DDE. A screenshot of the
# main window with the progress dialog goes to BUILD_DIR/install/e2e_install.png, one of the
# restart offer (over Wine's window of the new group) to e2e_install_restart.png.
# Usage: e2e_wine.sh BUILD_DIR. Exit 77 (skipped) without Wine, Xvfb, xdotool or install.exe.
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
win=$build/install/win
shot=$build/install/e2e_install.png

skip() {
  echo "skipped: $*"
  exit 77
}
source "$here/lib/wine.sh"
[ -n "$wine" ] && [ -n "$wineserver" ] || skip "Wine not installed (Debian: wine64)"
command -v Xvfb >/dev/null || skip "Xvfb not installed (Debian: xvfb)"
command -v xdotool >/dev/null || skip "xdotool not installed (Debian: xdotool)"
command -v import >/dev/null || skip "ImageMagick not installed (Debian: imagemagick)"
[ -f "$win/install.exe" ] || skip "install.exe not built (the cross compiler is missing: g++-mingw-w64-x86-64-win32)"
[ -f "$win/tests/hd_main.exe" ] || skip "the sample product's programs were not built (QX_TESTS off)"

tmp=$(mktemp -d)
export WINEPREFIX=$tmp/prefix HOME=$tmp/home LANG=C.UTF-8
mkdir -p "$WINEPREFIX" "$HOME"
xvfb_pid=""
cleanup() {
  wine_stop_server
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    echo "---- windows ----" >&2
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      echo "$w $(xdotool getwindowname "$w" 2>/dev/null)" >&2
    done
    import -window root "$build/install/e2e_install_failed.png" 2>/dev/null || true
  fi
  exit 1
}

# Steps wait for a condition (only a click and a screenshot leave the windows a moment to be
# drawn); this is the give-up point.
deadline=60
wait_until() {
  local end=$((SECONDS + deadline))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# The private X server on a free display, then a persistent wineserver for the prefix.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_until test -s "$tmp/display" || fail "Xvfb gave no display"
export DISPLAY=:$(head -1 "$tmp/display")
wine_start_server "$tmp" || fail "no wineserver"
"$wine" wineboot -i >"$tmp/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$tmp/wineboot.log")"
c=$WINEPREFIX/drive_c
windir=$c/windows
sysdir=$windir/system32
[ -d "$sysdir" ] || fail "no Windows directory in the prefix"
# No window manager runs: Wine places, frames and maximises the windows itself.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 ||
  fail "could not set up the prefix"

# The distribution: the sample's files and the built ones.
dist=$c/DIST
mkdir -p "$dist"
cp "$here"/sample/* "$dist/"
cp "$win/install.exe" "$dist/INSTALL.EXE"
cp "$win/tests/hd_main.exe" "$dist/HD.EXE"
cp "$win/tests/hdver_2_0.dll" "$dist/HDWIN.DLL"
cp "$win/tests/hdver_2_0.dll" "$dist/HDOLD.DLL"
cp "$win/tests/hdver_2_1.dll" "$dist/HDSYS.DLL"
head -c 3000000 /dev/urandom >"$dist/HDBIG.DAT"
touch -d '1994-06-01 12:00' "$dist/HD.INI" "$dist/HDDRV.DAT"
# What is installed already: an older and a newer versioned DLL, a newer unversioned file,
# an older one in the System directory, a file the archive must not overwrite.
cp "$win/tests/hdver_1_0.dll" "$windir/hdwin.dll"
cp "$win/tests/hdver_3_0.dll" "$windir/hdold.dll"
printf 'installed\r\n' >"$windir/hd.ini"
touch -d '1995-01-01 12:00' "$windir/hd.ini"
printf 'old driver data\r\n' >"$sysdir/hddrv.dat"
touch -d '1993-01-01 12:00' "$sysdir/hddrv.dat"
printf 'installed\r\n' >"$windir/hdview.ini"

# A running copy of the product, which the installer must close.
mkdir -p "$c/OLD"
cp "$win/tests/hd_main.exe" "$c/OLD/HD.EXE"
"$wine" 'C:\OLD\HD.EXE' >"$tmp/hd.log" 2>&1 &
hd_pid=$!
wait_until xdotool search --name '^Harrowdesk$' >/dev/null || fail "the running copy did not start"

"$wine" 'C:\DIST\INSTALL.EXE' >"$tmp/install.log" 2>&1 &
install_pid=$!

# The newest visible window whose title is NAME (X window ids grow: a dialog comes after the
# window it is shown over).
find_dialog() {
  local w
  w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sort -n | tail -1)
  [ -n "$w" ] && echo "$w"
}
# Raises the window, puts the pointer on it and clicks, so that the keys that follow arrive:
# they are typed once the window has the focus (on a loaded machine that can take a while).
focus() {
  local w=$1
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool windowraise "$w"
  xdotool mousemove $((X + 12)) $((Y + HEIGHT - 6)) click 1
  wait_until eval '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]' || true
  sleep 0.2
}
# Waits for a dialog whose window text is TITLE, then types KEYS into it.
answer() {
  local title=$1 w=""
  shift
  wait_until eval 'w=$(find_dialog "$title")' || fail "no dialog \"$title\""
  focus "$w"
  xdotool key --clearmodifiers "$@"
  wait_until eval '! xdotool getwindowname "$w" >/dev/null 2>&1 || [ "$(find_dialog "$title")" != "$w" ]' ||
    fail "dialog \"$title\" did not go away"
}

caption="Installation Harrowdesk 2.0"
# The input dialog: the offered directory replaced by the typed one.
w=""
wait_until eval 'w=$(find_dialog "$caption")' || fail "no input dialog"
focus "$w"
xdotool key --clearmodifiers End shift+Home BackSpace
xdotool type --delay 30 'C:\HARROW\'
xdotool key Return
# The running copy: OK closes it.
answer "install" Return
wait_until eval '! kill -0 $hd_pid 2>/dev/null' || fail "the running copy was not closed"
# The group question comes while the progress dialog is still open: the screenshot.
wait_until eval 'find_dialog "$caption" >/dev/null' || fail "no group question"
sleep 0.5
import -window root "$shot"
answer "$caption" Return
# A System file replaced by its date: the restart offer, declined.
wait_until eval 'find_dialog install >/dev/null' || fail "no restart offer"
sleep 0.5
import -window root "${shot%.png}_restart.png"
answer "install" n
wait_until eval '! kill -0 $install_pid 2>/dev/null' || fail "install.exe did not end"
status=0
wait "$install_pid" || status=$?
[ "$status" -eq 0 ] || fail "install.exe exited with $status: $(cat "$tmp/install.log")"

# The file of DIR named NAME in any case (Wine keeps the case a file was first made in).
file_in() {
  local f
  f=$(find "$1" -maxdepth 1 -iname "$2" | head -1)
  [ -n "$f" ] && echo "$f"
}
same() {  # same FILE_IN_DIR NAME EXPECTED_FILE WHAT
  local f
  f=$(file_in "$1" "$2") || fail "$4: $2 missing in $1"
  cmp -s "$f" "$3" || fail "$4: $f differs from $3"
}
target=$c/HARROW
for f in HD.EXE README.TXT HDBIG.DAT; do same "$target" "$f" "$dist/$f" "copied"; done
# The members of sample/HDDATA.ZIP.
printf 'A demonstration text.\r\n' >"$tmp/demo"
for _ in $(seq 400); do printf 'Harrowdesk help\r\n'; done >"$tmp/help"
printf 'network data from the archive\r\n' >"$tmp/net"
same "$target" DEMO.TXT "$tmp/demo" "unpacked"
same "$target/HELP" HD.HLP "$tmp/help" "unpacked"
same "$sysdir" HDNET.DAT "$tmp/net" "unpacked into the System directory"
printf 'installed\r\n' >"$tmp/installed"
same "$windir" hdview.ini "$tmp/installed" "an archive member for an existing Windows file"
same "$windir" hdwin.dll "$win/tests/hdver_2_0.dll" "version 2.0 over 1.0"
same "$windir" hdold.dll "$win/tests/hdver_3_0.dll" "version 2.0 against 3.0"
same "$windir" hd.ini "$tmp/installed" "an older file without version"
same "$sysdir" hdsys.dll "$win/tests/hdver_2_1.dll" "a new System file"
same "$sysdir" hddrv.dat "$dist/HDDRV.DAT" "a newer System file without version"

# The group, made by Wine's Program Manager as a Start Menu folder with a shortcut per item.
group=$(find "$c/users" -type d -path '*Start Menu/Programs/Harrowdesk' | head -1)
[ -n "$group" ] || fail "no Start Menu folder for the group"
for item in HD README; do
  file_in "$group" "$item.lnk" >/dev/null || fail "no shortcut $item.lnk in $group: $(ls "$group")"
done
[ -s "$shot" ] || fail "no screenshot"
echo "install.exe under Wine: installed, versions kept and replaced, archive unpacked, group made"
