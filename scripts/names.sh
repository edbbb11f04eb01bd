#!/usr/bin/env bash
# Checks the names of the kit and the program against .clang-tidy (the platform's forms:
# classes and methods in upper camel case, members fName, locals and parameters camelBack),
# with the compile commands of a configured build. Names each place that differs and fails
# if there is one; CI runs it after the build.
# Usage: scripts/names.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
	echo "no $build/compile_commands.json: configure and build $build first" >&2
	exit 2
fi
report=$(git ls-files 'kit/*.cpp' 'app/*.cpp' 'editor/*.cpp' 'dialogs/*.cpp' 'storage/*.cpp' \
	'runtime/*.cpp' 'tools/*.cpp' 'commands/*.cpp' |
	xargs -P"$(nproc)" -n8 clang-tidy -p "$build" --quiet --extra-arg=-w 2>/dev/null | grep -E 'warning:|error:' | sort -u || true)
if [ -n "$report" ]; then
	echo "$report" >&2
	exit 1
fi
echo "names: the kit's and the program's names keep the platform's forms"
