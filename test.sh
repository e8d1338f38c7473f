#!/usr/bin/env bash
# Installs what the tests need (the build's packages, then the cross compiler, Wine, Xvfb,
# the image tools ...), builds and runs every test: once plainly, once under ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh --test
jobs=$(nproc)
run() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300
}
# qx as run.sh builds it (without the tests) must build too.
cmake -S . -B build-run -DQX_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-run -j"$jobs" --target qx
run build
if [ "${QX_SKIP_SANITIZE:-0}" != 1 ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run build-san -DQX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
