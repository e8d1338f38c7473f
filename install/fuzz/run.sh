#!/usr/bin/env bash
# Fuzzes the ZIP walk and extraction for a bounded time: run.sh [SECONDS] [BUILD_DIR].
# The corpus grows in BUILD_DIR/corpus and starts from the fixture archives beside the checkout
# (../shared/fixtures/zip, read, not copied) when they are there.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
out="${2:-$root/build-fuzz}"
if ! command -v clang++ >/dev/null; then
  echo "skipped: clang++ not installed (Debian: clang)"
  exit 77
fi
CXX=clang++ cmake -S "$root/install/fuzz" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j4
mkdir -p "$out/corpus"
seeds=()
[ -d "$root/../shared/fixtures/zip" ] && seeds=("$root/../shared/fixtures/zip")
"$out/zip_fuzz" -max_total_time="$seconds" -max_len=200000 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 "$out/corpus" "${seeds[@]}"
