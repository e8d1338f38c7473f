# Helpers for the scripts that run Windows programs under Wine. Source it after setting
# WINEPREFIX; then wine_start_server DIR, run "$wine" ..., and wine_stop_server (also on exit).
wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || [ ! -x /usr/lib/wine/wineserver ] || wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine_server_pid="" wine_tmp=""

# True once the prefix's server takes connections. A program started before that starts a
# server of its own, and the two race for the socket directory ("chdir to ... No such file").
wine_server_ready() {
  local key d
  key=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX")) || return 1
  for d in "$TMPDIR"/wine-* "/tmp/.wine-$(id -u)"; do
    [ -S "$d/$key/socket" ] && return 0
  done
  return 1
}

# Starts a server for WINEPREFIX that stays until wine_stop_server, its socket in a directory
# of its own under DIR (a short path: a socket's path is limited), and waits until it is ready.
wine_start_server() {
  wine_tmp=$(mktemp -d "$1/wine.XXXXXX")
  export TMPDIR=$wine_tmp
  mkdir -p "$WINEPREFIX"
  "$wineserver" -f -p &
  wine_server_pid=$!
  local end=$((SECONDS + 60))
  until wine_server_ready; do
    kill -0 "$wine_server_pid" 2>/dev/null || { echo "FAIL: wineserver did not start" >&2; return 1; }
    ((SECONDS < end)) || { echo "FAIL: wineserver gave no socket" >&2; return 1; }
    sleep 0.05
  done
}

# Ends every program of the prefix and the server, and waits for them; kills what stays.
wine_stop_server() {
  [ -n "$wine_server_pid" ] || return 0
  "$wineserver" -k 2>/dev/null || true
  local end=$((SECONDS + 20))
  while kill -0 "$wine_server_pid" 2>/dev/null && ((SECONDS < end)); do sleep 0.1; done
  kill -KILL "$wine_server_pid" 2>/dev/null || true
  wait "$wine_server_pid" 2>/dev/null || true
  wine_server_pid=""
  [ -z "$wine_tmp" ] || rm -rf "$wine_tmp"
}
