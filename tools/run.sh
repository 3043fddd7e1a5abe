#!/usr/bin/env bash
# Installs what the program needs, builds it from scratch and starts it in
# the current working directory (where it keeps pricelist.db).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/app" -DCMAKE_BUILD_TYPE=Release \
    -DPRICELIST_BUILD_TESTS=OFF -DPRICELIST_BUILD_BENCHMARKS=OFF
cmake --build "$root/build/app" --parallel "$(nproc)" --target vorir-ivode-vadu
exec "$root/build/app/src/vorir-ivode-vadu"
