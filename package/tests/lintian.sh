#!/usr/bin/env bash
# The Debian packages pass lintian with no error, warning or info tag (--pedantic shows them
# all); the tags the packages override themselves stand in their overrides file, with why.
# Usage: lintian.sh BUILD_DIR [HARDENED]; HARDENED OFF: a sanitizer or debug build, whose
# packages are not for passing on.
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
if [ "${2:-ON}" = OFF ]; then
  echo "skipped: a build without the hardening flags (sanitizers or Debug) makes no release package"
  exit 77
fi
for tool in cpack lintian; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed (Debian: cmake, lintian)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; echo "FAIL: cpack failed"; exit 1; }
debs=("$tmp"/pkg/*.deb)
[ -e "${debs[0]}" ] || { echo "FAIL: no package made"; exit 1; }
# Root is warned about, not refused; the warning is no tag.
out=$(lintian --pedantic --display-info --display-experimental --show-overrides "${debs[@]}" 2>&1 |
      grep -v '^running with root privileges')
printf '%s\n' "$out"
tags=$(grep -E '^[EWIPX]: ' <<<"$out")
[ -z "$tags" ] || { echo "FAIL: lintian tags on the packages"; exit 1; }
echo ok
