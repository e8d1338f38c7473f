#!/usr/bin/env bash
# `cmake --install` puts every file where the Debian layout has it, and the installed qx keeps
# its settings in the user's own directory, even when it could write its own (as root): the
# first start makes it, Shift-F9 saves there, and the next start reads what was saved.
# Usage: install_layout.sh BUILD_DIR
source "$(dirname "$0")/../../tests/e2e/lib/tmux.sh"
build=$(cd "${1:-build}" && pwd)
prefix="$TM_TMP/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

for f in bin/qx games/mothscan; do
  [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
for f in share/man/man1/qx.1.gz share/man/man5/qx-files.5.gz share/man/man6/mothscan.6.gz; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -e "$prefix/bin/install" ] && fail "the Windows installer is on PATH as install"
if [ -f "$build/install/win/install.exe" ]; then
  [ -f "$prefix/share/qx/install.exe" ] || fail "install.exe is not in share/qx"
  [ -x "$prefix/share/qx/install.exe" ] && fail "install.exe is installed as a program"
fi
if [ -n "$(find "$build" -name QX.HLP -print -quit)" ]; then
  [ -f "$prefix/share/qx/QX.HLP" ] || fail "QX.HLP is built but not installed in share/qx"
fi
[ -z "$(find "$prefix" -name '*test*')" ] || fail "test programs were installed: $(find "$prefix" -name '*test*')"

# The user runs the installed qx with its directory writable (root writes any directory; so
# may the owner of a prefix in $HOME): nothing is written under the prefix all the same.
config="$HOME/config"
c="$TM_TMP/c"
mkdir -p "$c/work"
touch "$TM_TMP/installed"
qx="env -u QX HOME='$HOME' XDG_CONFIG_HOME='$config' QXDRIVES='C=$c' SHELL=/bin/sh QX_TIME_SCALE=0.01 '$prefix/bin/qx'"

tm_start 80 25 "cd '$c/work' && $qx"
tm_wait_row 25 '1Help'
tm_wait_row 24 '^C:\\WORK>$'
tm_bytes 'echo saved-last'
tm_wait_row 24 'echo saved-last$'
tm_keys Enter
tm_wait_row 24 '^C:\\WORK>$'
tm_keys S-F9
tm_wait 'Do You wish to save current setup \?'
tm_keys Enter
qx_quit
written=$(find "$prefix" -newer "$TM_TMP/installed")
[ -z "$written" ] || fail "qx wrote under its prefix: $written"
[ "$(stat -c %s "$config/qx/QX.INI" 2>/dev/null)" = 5144 ] || fail "no whole QX.INI in $config/qx"
grep -q 'echo saved-last' "$config/qx/QX.INI" || fail "Shift-F9 did not save the history"
[ "$(stat -c %a "$config/qx")" = 700 ] || fail "the settings directory is not the user's alone"

tm kill-server
TM_SOCK="$TM_SOCK-again"
tm_start 80 25 "cd '$c/work' && $qx"
tm_wait_row 25 '1Help'
if [ -f "$prefix/share/qx/QX.HLP" ]; then  # not beside the program: the installed one
  tm_keys F1
  tm_wait 'Contents'
  tm_keys Escape
  until_true "the help closed" off_screen 'Contents'
fi
tm_keys C-e
tm_wait_row 24 'echo saved-last$'
tm_keys Escape
tm_wait_row 24 '^C:\\WORK>$'
sleep 0.2  # an Esc followed at once by F10 would be Alt-F10
qx_quit
echo ok
