#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build -DCORVAX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target corvax-demo
exec build/demo/corvax-demo "$@"
