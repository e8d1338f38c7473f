#!/usr/bin/env bash
# The README's install commands, taken from it and run verbatim after ./run.sh or ./test.sh
# (build-run made): the install under /usr/local, then the Debian packages with apt, then apt
# remove, which must leave nothing of them under /usr. It installs into the system, so it is
# for a machine that is there to be used up (CI) or one whose owner means it: it runs only as
# root or with sudo, and only with QX_README_INSTALL=1.
# Usage: readme_install.sh (from the top of the checkout)
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "${QX_README_INSTALL:-0}" = 1 ] || { echo "skipped: installs into the system; set QX_README_INSTALL=1"; exit 77; }
[ -d build-run ] || fail "no build-run: run ./run.sh or ./test.sh first"
# The indented lines of the Installing section, each block in order.
blocks=$(awk '/^## /{on = ($0 == "## Installing")} on && /^    /{print substr($0, 5)}' README.md)
[ -n "$blocks" ] || fail "no commands in the README's Installing section"
remove=$(grep -o '`$sudo apt remove [^`]*`' README.md | tr -d '`' | head -1)
[ -n "$remove" ] || fail "the README gives no apt remove command"
export DEBIAN_FRONTEND=noninteractive
apt_conf=$(mktemp)
trap 'rm -f "$apt_conf"' EXIT
echo 'APT::Get::Assume-Yes "true";' >"$apt_conf"
export APT_CONFIG=$apt_conf  # apt asks nothing, as a user would answer yes
set -x
eval "$blocks"
set +x
[ -x /usr/local/bin/qx ] && [ -x /usr/local/games/mothscan ] || fail "cmake --install did not install qx"
for pkg in qx qx-installer-data; do
  dpkg-query -W -f='${Status}' $pkg 2>/dev/null | grep -q "install ok installed" || fail "$pkg is not installed"
done
owned=$(dpkg -L qx qx-installer-data | while read -r f; do [ -d "$f" ] || echo "$f"; done)
/usr/bin/qx </dev/null >/dev/null 2>&1 || [ $? = 1 ] || fail "the installed qx does not start"
set -x
eval "$remove"
set +x
for f in $owned; do
  [ ! -e "$f" ] || fail "$f stays after apt remove"
done
[ ! -e /usr/share/qx ] && [ ! -e /usr/share/doc/qx ] || fail "a directory of the packages stays after apt remove"
# The install under /usr/local is the user's to remove; the manifest says what it put there.
$sudo xargs rm -f <build-run/install_manifest.txt
$sudo rmdir /usr/local/share/qx /usr/local/share/doc/qx /usr/local/share/doc/qx-installer-data 2>/dev/null || true
echo ok
