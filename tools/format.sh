#!/usr/bin/env bash
# Formats every C++ source of the project in the house style (.clang-format,
# braces on every body); with --check, changes nothing and fails where a file
# is not formatted. InsertBraces needs clang-format 15 or later.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
formatter=""
for candidate in clang-format-16 clang-format-17 clang-format-18 clang-format-15 clang-format; do
    if formatter=$(command -v "$candidate"); then
        break
    fi
done
if [[ -z "$formatter" ]]; then
    echo "no clang-format found (Debian: clang-format-16)" >&2
    exit 1
fi
mode=(-i)
if [[ "${1:-}" == "--check" ]]; then
    mode=(--dry-run --Werror)
fi
cd "$root"
git ls-files -- '*.cpp' '*.h' | xargs "$formatter" --style=file "${mode[@]}"
