#!/usr/bin/env bash
# Files that run or take over keys when a directory is entered are used only when they are the
# user's own: a diropen.bat and a local QX.MNU owned by another user (uid 65534, as root only)
# or group-writable are passed over, and the mini status line says so; the user's own run.
# Usage: qx_trusted_files.sh BUILD_DIR
source "$(dirname "$0")/lib/tmux.sh"
build=${1:-build}
qx="$(cd "$build" && pwd)/shell/app/qx"
export QX="$HOME/qxhome" SHELL=/bin/sh
c="$TM_TMP/c"
export LOG="$TM_TMP/hooks.log"
mkdir -p "$QX" "$c"
: > "$QX/QX.EXT"
printf 'M: the main menu\n    echo main\n' > "$QX/QX.MNU"
: > "$LOG"
export QXDRIVES="C=$c"
cases=(own group)
[ "$(id -u)" -eq 0 ] && cases+=(foreign) || echo "skipped: another user's files need root"
for dir in "${cases[@]}"; do
  mkdir -p "$c/$dir"
  echo "echo 'open $dir' >> \"\$LOG\"" > "$c/$dir/diropen.bat"
  printf 'L: the local menu of %s\n    echo local\n' "$dir" > "$c/$dir/QX.MNU"
  chmod 644 "$c/$dir/diropen.bat" "$c/$dir/QX.MNU"
done
chmod 664 "$c/group/diropen.bat" "$c/group/QX.MNU"
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$c/foreign/diropen.bat" "$c/foreign/QX.MNU"

# Into a directory from C:\ by its name, with the cursor walked onto it.
enter() {
  tm_bytes "cd $1"
  tm_wait_row 24 "cd $1\$"
  tm_keys Enter
  tm_wait_row 24 "^C:\\\\${1^^}>\$"
}
tm_start 80 25 "cd '$c' && '$qx'"
tm_wait_row 25 '1Help'
for dir in "${cases[@]}"; do
  enter "$dir"
  case $dir in
    own)
      until_true "own diropen.bat to run" grep -q 'open own' "$LOG"
      tm_keys F2
      tm_wait 'L: the local menu of own'
      echo "own: diropen.bat ran, F2 showed the local menu" ;;
    group|foreign)
      [ $dir = group ] && why='others may write' || why='not your own'
      tm_wait "DIROPEN\.BAT skipped: $why"
      tm_keys F2
      tm_wait 'M: the main menu'
      tm_keys Escape
      until_true "the menu to close" off_screen ' User Menu '
      tm_wait "QX\.MNU skipped: $why"
      grep -q "open $dir" "$LOG" && fail "the $dir diropen.bat ran"
      echo "$dir: diropen.bat passed over (\"DIROPEN.BAT skipped: $why\"), F2 showed the main menu (\"QX.MNU skipped: $why\")"
      tm_keys F2 ;;
  esac
  tm_wait ' User Menu '
  tm_keys Escape
  until_true "the menu to close" off_screen ' User Menu '
  tm_bytes 'cd ..'
  tm_wait_row 24 'cd \.\.$'
  tm_keys Enter
  tm_wait_row 24 '^C:\\>$'
done
qx_quit
echo ok
