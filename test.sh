#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once plainly, once under ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh
jobs=$(nproc)
run() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300
}
run build
if [ "${QX_SKIP_SANITIZE:-0}" != 1 ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run build-san -DQX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
