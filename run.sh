#!/usr/bin/env bash
# Installs what is missing, builds and starts qx.
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh
cmake -S . -B build -DQX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target qx
exec build/shell/core/qx "$@"
