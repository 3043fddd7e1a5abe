#!/usr/bin/env bash
# Formats every C++ source of the project in the house style (.clang-format,
# braces on every body); with --check, changes nothing and fails where a file
# is not formatted. InsertBraces needs clang-format 15 or later.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
formatter=$(command -v clang-format-16 || command -v clang-format)
mode=(-i)
if [[ "${1:-}" == "--check" ]]; then
    mode=(--dry-run --Werror)
fi
cd "$root"
git ls-files -- '*.cpp' '*.h' | xargs "$formatter" --style=file "${mode[@]}"
