#!/usr/bin/env bash
# Builds the Windows release on this Linux machine with the MinGW-w64 cross
# compilers and the project's Windows SDK: a portable .zip (CPack) and the
# installer (packaging/windows/installer.nsi), both in dist/.
#
#   tools/windows/package.sh [build folder]
#
# Without a build folder, a Release build of the program alone is made in
# build/windows-release; the test command passes its own Windows build.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/tools/install-deps.sh" --windows
PRICELIST_WINDOWS_SDK=$("$root/tools/windows/sdk.sh")
export PRICELIST_WINDOWS_SDK
build=${1:-$root/build/windows-release}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows_toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DPRICELIST_WARNINGS_AS_ERRORS=ON \
        -DPRICELIST_BUILD_TESTS=OFF -DPRICELIST_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --parallel "$(nproc)" --target vorir-ivode-vadu price_list_launcher

mkdir -p "$root/dist"
cpack --config "$build/CPackConfig.cmake" -B "$root/dist"
rm -rf "$root/dist/_CPack_Packages"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
tree=$build/windows-tree
rm -rf "$tree"
cmake --install "$build" --prefix "$tree" --strip
"$root/tools/windows/make-installer.sh" "$tree" "$version" "$root/dist/vorir-ivode-vadu-$version-windows-x86_64.exe"
ls -l "$root"/dist/vorir-ivode-vadu-*-windows-x86_64.{zip,exe}
