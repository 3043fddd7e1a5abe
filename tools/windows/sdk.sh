#!/usr/bin/env bash
# Prints the folder of the unpacked Windows SDK, unpacking it first if needed.
#
# PRICELIST_WINDOWS_SDK names either the unpacked SDK folder or a folder
# holding pricelist-windows-sdk.tar.xz; without it, ../shared/windows-sdk
# beside the project is tried. A tarball is unpacked once into
# build/windows-sdk/ and unpacked again only when the tarball changes.
# Without an SDK, prints why on standard error and exits with status 2.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source=${PRICELIST_WINDOWS_SDK:-$root/../shared/windows-sdk}
if [[ -f "$source/toolchain.cmake" ]]; then
    cd "$source" && pwd
    exit 0
fi
tarball=$source/pricelist-windows-sdk.tar.xz
if [[ ! -f "$tarball" ]]; then
    echo "no Windows SDK: neither an unpacked SDK nor pricelist-windows-sdk.tar.xz in $source (set PRICELIST_WINDOWS_SDK)" >&2
    exit 2
fi
target=$root/build/windows-sdk
stamp=$target/unpacked-from
want="$(cd "$(dirname "$tarball")" && pwd)/$(basename "$tarball") $(stat -c '%s %Y' "$tarball")"
if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$want" ]]; then
    rm -rf "$target"
    mkdir -p "$target"
    tar -xJf "$tarball" -C "$target"
    echo "$want" >"$stamp"
fi
echo "$target/pricelist-windows-sdk"
