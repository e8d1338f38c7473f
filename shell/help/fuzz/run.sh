#!/usr/bin/env bash
# Fuzzes the help file reader for a bounded time: run.sh [SECONDS] [BUILD_DIR] [SEED_FILE...].
# The corpus grows in BUILD_DIR/corpus and starts from the seed files (a compiled help file).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-60}"
out="${2:-$here/../../../build-help-fuzz}"
shift $(( $# > 2 ? 2 : $# ))
if ! command -v clang++ >/dev/null; then
  echo "skipped: clang++ not installed (Debian: clang)"
  exit 77
fi
CXX=clang++ cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j4 >/dev/null
mkdir -p "$out/corpus"
for seed in "$@"; do
  [ -f "$seed" ] && cp "$seed" "$out/corpus/seed-$(basename "$seed")"
done
"$out/help_fuzz" -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$out/corpus"
