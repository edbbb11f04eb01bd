#!/usr/bin/env bash
# Installs what the program needs, builds the editor and starts it; files named on the
# command line are opened as message files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build -DCORVAX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target CorvaxLanguageManager
exec build/app/CorvaxLanguageManager "$@"
