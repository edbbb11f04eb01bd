#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test.
# Usage: scripts/test.sh [build-folder] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
scripts/deps.sh test
cmake -S . -B "$build" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
# Every test runs once: a test that fails is a failure of the run.
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
