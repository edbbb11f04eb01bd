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
# A test that fails is run once more before the run counts as failed, and both results
# show in the output: a few window tests still fail now and then under a heavily loaded
# sanitizer build.
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 --repeat until-pass:2
