#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the program needs to build and run;
# with --package, also those that make its Debian package and try it in a
# fresh Debian (debootstrap); with --windows, those the Windows release needs
# (cross compilers, NSIS, the licence files it ships, Wine and a virtual
# display for its smoke test); with --tests, all of those and what its tests,
# benchmarks, fuzzers and package checks need.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-tools-dev qt6-translations-l10n qt6-l10n-tools
    libsqlite3-dev zlib1g-dev libjpeg-dev libgif-dev libdeflate-dev
    libharfbuzz-dev libfribidi-dev
)
if [[ "${1:-}" == "--package" || "${1:-}" == "--tests" ]]; then
    packages+=(dpkg-dev file debootstrap)
fi
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev
        desktop-file-utils appstream lintian xdg-user-dirs
        qpdf poppler-utils mupdf-tools ghostscript
        clang
        locales-all
    )
fi
if [[ "${1:-}" == "--tests" || "${1:-}" == "--windows" ]]; then
    packages+=(
        binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev qt6-base-dev-tools
        nsis gcc-mingw-w64-base mingw-w64-common libharfbuzz0b libfribidi0
        wine wine64 xvfb xauth sqlite3
    )
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
    sudo="sudo"
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if (( ${#missing[@]} )); then
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The house-style check needs clang-format 15 or later (InsertBraces): the
# first of these versions the release has.
if [[ "${1:-}" == "--tests" ]]; then
    for formatter in clang-format-16 clang-format-17 clang-format-18 clang-format-15; do
        if dpkg-query -W -f='${Status}' "$formatter" 2>/dev/null | grep -q "install ok installed"; then
            break
        fi
        if apt-cache show "$formatter" >/dev/null 2>&1; then
            DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$formatter"
            break
        fi
    done
fi

# libFuzzer and the sanitizer runtimes ship with clang on some releases and
# in their own package, named by clang's version, on others (Debian 12).
if [[ "${1:-}" == "--tests" ]]; then
    version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
    runtime="libclang-rt-${version}-dev"
    if ! dpkg-query -W -f='${Status}' "$runtime" 2>/dev/null | grep -q "install ok installed"; then
        $sudo apt-get update
        if apt-cache show "$runtime" >/dev/null 2>&1; then
            DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$runtime"
        fi
    fi
fi
