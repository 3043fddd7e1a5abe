#!/usr/bin/env bash
# Makes the Debian package, dist/vorir-ivode-vadu_<version>_<arch>.deb: installs
# what building and packaging need, builds a Release copy of the program
# (no tests, no benchmarks) installed under /usr, and packages it with CPack.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/package"
"$root/tools/install-deps.sh" --package

# Debian's own compiler and linker flags, with every hardening option, as the
# distribution's packages are built; CMake reads them on the first configure.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DPRICELIST_BUILD_TESTS=OFF -DPRICELIST_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$(nproc)"
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack")

mkdir -p "$root/dist"
for deb in "$build"/cpack/*.deb; do
    cp "$deb" "$root/dist/"
    echo "Made dist/$(basename "$deb")"
done
