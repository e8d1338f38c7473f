#!/usr/bin/env bash
# The README's install commands, taken from it and run verbatim after ./run.sh or ./test.sh
# (build-run made): the install under /usr/local, then the Debian packages with apt, then apt
# remove, which must leave nothing of them under /usr. It installs into the system, so it is
# for a machine that is there to be used up (CI) or one whose owner means it: it runs only as
# root or with sudo, and only with QX_README_INSTALL=1.
# Usage: readme_install.sh (from the top of the checkout)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e/lib/tmux.sh  # a temporary HOME for the run of the installed qx below
set +e  # for the helpers; the README's commands run under -e below
[ "${QX_README_INSTALL:-0}" = 1 ] || { echo "skipped: installs into the system; set QX_README_INSTALL=1"; exit 77; }
[ -d build-run ] || fail "no build-run: run ./run.sh or ./test.sh first"
# The indented lines of the Installing section, each block in order.
blocks=$(awk '/^## /{on = ($0 == "## Installing")} on && /^    /{print substr($0, 5)}' README.md)
[ -n "$blocks" ] || fail "no commands in the README's Installing section"
remove=$(grep -o '`$sudo apt remove [^`]*`' README.md | tr -d '`' | head -1)
[ -n "$remove" ] || fail "the README gives no apt remove command"
export DEBIAN_FRONTEND=noninteractive
apt_conf="$TM_TMP/apt.conf"
echo 'APT::Get::Assume-Yes "true";' >"$apt_conf"
export APT_CONFIG=$apt_conf  # apt asks nothing, as a user would answer yes
set -ex
eval "$blocks"
set +ex
[ -x /usr/local/bin/qx ] && [ -x /usr/local/games/mothscan ] || fail "cmake --install did not install qx"
for pkg in qx qx-installer-data; do
  dpkg-query -W -f='${Status}' $pkg 2>/dev/null | grep -q "install ok installed" || fail "$pkg is not installed"
done
owned=$(dpkg -L qx qx-installer-data | while read -r f; do [ -d "$f" ] || echo "$f"; done)
# The installed qx, run by this user (root on CI, who may write /usr/bin), keeps its settings
# in the user's own directory and writes nothing under /usr.
touch "$TM_TMP/installed"
mkdir -p "$TM_TMP/c"
tm_start 80 25 "cd '$TM_TMP/c' && env -u QX -u XDG_CONFIG_HOME QXDRIVES='C=$TM_TMP/c' QX_TIME_SCALE=0.01 /usr/bin/qx"
tm_wait_row 25 '1Help'
qx_quit
tm_stop
[ "$(stat -c %s "$HOME/.config/qx/QX.INI" 2>/dev/null)" = 5144 ] || fail "no QX.INI in ~/.config/qx"
written=$(find /usr/bin /usr/games /usr/share/qx -newer "$TM_TMP/installed")
[ -z "$written" ] || fail "the installed qx wrote under /usr: $written"
echo "ok: $(id -un) ran /usr/bin/qx: $HOME/.config/qx/QX.INI, nothing under /usr"
set -ex
eval "$remove"
set +ex
for f in $owned; do
  [ ! -e "$f" ] || fail "$f stays after apt remove"
done
[ ! -e /usr/share/qx ] && [ ! -e /usr/share/doc/qx ] || fail "a directory of the packages stays after apt remove"
# The install under /usr/local is the user's to remove; the manifest says what it put there.
$sudo xargs rm -f <build-run/install_manifest.txt
$sudo rmdir /usr/local/share/qx /usr/local/share/doc/qx /usr/local/share/doc/qx-installer-data 2>/dev/null || true
echo ok
