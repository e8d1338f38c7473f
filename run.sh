#!/usr/bin/env bash
# Installs only what building and running qx needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh
cmake -S . -B build-run -DQX_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-run -j"$(nproc)" --target qx
exec build-run/shell/app/qx "$@"
