#!/usr/bin/env bash
# Formats every tracked C++ file with the repository's .clang-format (clang-format 14, from
# scripts/deps.sh dev). With --check it changes nothing, names each file that differs and
# fails if any does; CI runs that.
# Usage: scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
# The layering checker's fixture trees are read as text, not compiled; they stay as written.
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/layering/')
if [ "${1:-}" = "--check" ]; then
	different=()
	for file in "${files[@]}"; do
		clang-format --style=file "$file" | cmp -s - "$file" || different+=("$file")
	done
	if [ ${#different[@]} -gt 0 ]; then
		printf 'not formatted: %s\n' "${different[@]}" >&2
		echo "run scripts/format.sh to format them" >&2
		exit 1
	fi
	echo "formatting: ${#files[@]} files as .clang-format says"
else
	clang-format --style=file -i "${files[@]}"
fi
