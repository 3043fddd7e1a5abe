#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the program needs to build and run;
# with --tests, also those its tests, benchmarks and fuzzers need.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-tools-dev qt6-translations-l10n qt6-l10n-tools
    libsqlite3-dev zlib1g-dev libjpeg-dev libgif-dev libdeflate-dev
)
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev
        qpdf poppler-utils
        binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix
        clang libclang-rt-14-dev
        locales-all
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
