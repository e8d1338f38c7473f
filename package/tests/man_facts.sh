#!/usr/bin/env bash
# What the manual pages state, checked against the program: each row of the table is a fact as
# qx(1) or qx-files(5) says it (its words must stand in the rendered page) and the check that
# shows the program does it.
# Usage: man_facts.sh BUILD_DIR
source "$(dirname "$0")/../../tests/e2e/lib/tmux.sh"
build=$(cd "${1:-build}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
command -v man >/dev/null || { echo "skipped: man is not installed (Debian: man-db)"; exit 77; }
qx="$build/shell/app/qx"
[ -x "$qx" ] || fail "$qx was not built"
page() { LC_ALL=C.UTF-8 MANWIDTH=2000 man -E UTF-8 -l "$src/package/man/$1" 2>/dev/null | tr -s ' '; }
qx1=$(page qx.1)
files5=$(page qx-files.5)

c="$TM_TMP/c"
mkdir -p "$c"
echo a >"$c/a.txt"
start() {  # start [ENV=VALUE...]: qx on drive C, in its root, until the panels are up
  tm_start 80 25 "cd '$c' && env QXDRIVES='C=$c' SHELL=/bin/sh QX_TIME_SCALE=0.01 $* '$qx'"
  tm_wait_row 25 '1Help'
}
again() { tm_stop; TM_SOCK="$TM_SOCK-$1"; }

# QX.INI: written at the first start, not on leaving.
first_start_and_leaving() {
  local home="$TM_TMP/home1"
  mkdir -p "$home"
  start "QX='$home'"
  until_true "QX.INI at the first start" test -s "$home/QX.INI"
  local before
  before=$(md5sum <"$home/QX.INI")
  tm_bytes 'echo changed'
  tm_keys Enter
  tm_wait_row 24 '^C:\\>$'
  qx_quit
  [ "$(md5sum <"$home/QX.INI")" = "$before" ] || fail "leaving wrote QX.INI"
  again first
}

# The settings directory: beside the program only when a QX.INI stands there, else the user's.
settings_directory() {
  local copy="$TM_TMP/copy" config="$TM_TMP/config"
  mkdir -p "$copy"
  cp "$qx" "$copy/qx"
  local run="$copy/qx"
  tm_start 80 25 "cd '$c' && env -u QX XDG_CONFIG_HOME='$config' QXDRIVES='C=$c' QX_TIME_SCALE=0.01 '$run'"
  tm_wait_row 25 '1Help'
  qx_quit
  [ -f "$config/qx/QX.INI" ] || fail "QX.INI is not in \$XDG_CONFIG_HOME/qx"
  [ "$(ls "$copy")" = qx ] || fail "qx wrote beside its program: $(ls "$copy")"
  again copy
  rm -rf "$config"
  : >"$copy/QX.INI"  # a portable copy: the file stands there, empty
  tm_start 80 25 "cd '$c' && env -u QX XDG_CONFIG_HOME='$config' QXDRIVES='C=$c' QX_TIME_SCALE=0.01 '$run'"
  tm_wait_row 25 '1Help'
  qx_quit
  [ "$(stat -c %s "$copy/QX.INI")" = 5144 ] || fail "the portable copy's QX.INI was not written"
  [ ! -e "$config" ] || fail "the portable copy wrote into \$XDG_CONFIG_HOME"
  again portable
}

# QX.TRC and QX.TMP go into the active panel's directory, not the settings directory.
panel_files() {
  local home="$TM_TMP/home2"
  mkdir -p "$home"
  start "QX='$home'"
  tm_keys C-F12
  until_true "QX.TRC in the panel's directory" test -s "$c/QX.TRC"
  tm_keys C-F12
  tm_keys Home Insert
  tm_wait_row 22 'in 1 file'
  tm_keys S-IC
  until_true "QX.TMP in the panel's directory" test -s "$c/QX.TMP"
  grep -qi 'a.txt' "$c/QX.TMP" || fail "QX.TMP does not list the marked file"
  [ ! -e "$home/QX.TRC" ] && [ ! -e "$home/QX.TMP" ] || fail "a list went into the settings directory"
  tm_wait_row 25 '1Help'
  qx_quit
  again panel
}

# The first start's scheme by the terminal, and a monochrome terminal's screen without colours.
# The scheme is a byte of QX.INI: the signature's 20 bytes, then the block's 0x8FC.
scheme_byte() { od -An -tu1 -j $((20 + 0x8FC)) -N1 "$1/QX.INI" | tr -d ' '; }
colours_first_start() {
  local mono="$TM_TMP/mono" colour="$TM_TMP/colour"
  mkdir -p "$mono" "$colour"
  start "QX='$mono' NO_COLOR=1"
  until_true "QX.INI at the first start" test -s "$mono/QX.INI"
  tm capture-pane -e -p -t e2e | grep -qE $'\e\\[[0-9;]*(3|4)[0-7](;[0-9;]*)?m' &&
    fail "a monochrome terminal shows colours"
  qx_quit
  again mono
  [ "$(scheme_byte "$mono")" = 1 ] || fail "the first start on a monochrome terminal is not Black and White"
  start "QX='$colour' TERM=xterm-256color"
  until_true "QX.INI at the first start" test -s "$colour/QX.INI"
  qx_quit
  again colour
  [ "$(scheme_byte "$colour")" = 0 ] || fail "the first start on a colour terminal is not Color"
}

# Every variable the program reads is in qx(1)'s ENVIRONMENT.
environment() {
  local env names
  env=$(sed -n '/^ENVIRONMENT/,/^FILES/p' <<<"$qx1")
  names=$(grep -rhoE '(getenv|host_env|dos_getenv)\("[A-Z_]+"|find_program\([^;]*\{[^}]*\}' \
            "$src/shell" --include='*.cpp' --exclude-dir=tests |
          grep -oE '"[A-Z_]+"' | tr -d '"' | sort -u)
  [ -n "$names" ] || fail "no variables found in the sources"
  for n in $names; do
    grep -qw -- "$n" <<<"$env" || fail "qx(1) does not name $n in ENVIRONMENT"
  done
}

not_a_terminal() {
  local status=0
  "$qx" </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" = 1 ] || fail "qx without a terminal ended with $status"
}

# A unit test of its own shows the fact.
gtest() { "$build/shell/$1" --gtest_filter="$2" >/dev/null || fail "$1 $2 failed"; }

# The table: the page, its words (squeezed blanks), the check (each check runs once).
done=""
while IFS='|' read -r pg words check; do
  [ -z "$pg" ] && continue
  case $pg in qx.1) text=$qx1 ;; *) text=$files5 ;; esac
  grep -qF -- "$words" <<<"$text" || fail "$pg does not say: $words"
  [[ "$done" == *"|$check|"* ]] || { $check; done="$done|$check|"; }
  echo "ok: $pg: $words"
done <<'TABLE'
qx.1|It is written at the first start|first_start_and_leaving
qx.1|does not write it.|first_start_and_leaving
qx-files.5|never on leaving|first_start_and_leaving
qx.1|but only when a QX.INI already stands there|settings_directory
qx.1|else $XDG_CONFIG_HOME/qx/|settings_directory
qx.1|started anew in the active panel's directory|panel_files
qx.1|written by Shift-Ins into the active panel's directory|panel_files
qx.1|The first start takes Black and White on a monochrome terminal and Color on any other|colours_first_start
qx.1|when it has fewer than eight colours or when NO_COLOR is set and not empty|colours_first_start
qx.1|ENVIRONMENT|environment
qx.1|1 when standard input or output is not a terminal|not_a_terminal
qx-files.5|or a host path beginning with /|gtest app/app_tests UserMenu.AChainOpensTheNamedMenuFile
qx.1|set but empty: none|gtest commands/commands_tests LockTest.*
TABLE
echo ok
