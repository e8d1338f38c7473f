#!/usr/bin/env bash
# The manual pages render without a warning from groff or man, and their NAME lines parse.
set -u
src="$(dirname "$0")/../man"
for tool in man lexgrog; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed (Debian: man-db)"; exit 77; }
done
status=0
for page in qx.1 qx-files.5 mothscan.6; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$src/$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page: $warnings" >&2
    status=1
  fi
  name=${page%.*}
  lexgrog "$src/$page" | grep -q ": \"$name - " || { echo "FAIL: $page: no NAME line for $name" >&2; status=1; }
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$src/$page" 2>/dev/null)
  case $page in
    qx.1) want="QXDRIVES QX_TIME_SCALE QX_SPEAKER_WAV XDG_CONFIG_HOME QX.INI QX.MNU QX.EXT QX.HLP Shift-F9" ;;
    qx-files.5) want="QX.INI QX.MNU QX.EXT TREEINFO.QXD MENUCHAIN" ;;
    mothscan.6) want="/NOMOTH QX_TIME_SCALE" ;;
  esac
  for word in $want; do
    grep -qF -- "$word" <<<"$text" || { echo "FAIL: $page does not mention $word" >&2; status=1; }
  done
done
[ $status -eq 0 ] && echo ok
exit $status
