#!/usr/bin/env bash
# Makes the Windows installer (packaging/windows/installer.nsi) from an
# installed tree of the Windows build:
#
#   tools/windows/make-installer.sh TREE VERSION OUTPUT.exe
#
# The tree's folders and files are listed for the installer to put in place
# and for its uninstaller to remove, the files first and the folders deepest
# first, so that the uninstaller takes exactly what was installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ $# -ne 3 ]]; then
    echo "usage: $0 TREE VERSION OUTPUT.exe" >&2
    exit 2
fi
tree=$(cd "$1" && pwd)
version=$2
output=$(realpath -m "$3")
[[ -f "$tree/vorir-ivode-vadu.exe" && -f "$tree/Price List.exe" && -f "$tree/LICENSE.txt" ]] ||
    { echo "$tree is no installed tree of the Windows build" >&2; exit 1; }

lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
windowsPath() { printf '%s' "${1//\//\\}"; }
(
    cd "$tree"
    find . -mindepth 1 -type d | sed 's|^\./||' | sort | while read -r folder; do
        printf 'CreateDirectory "$INSTDIR\\%s"\n' "$(windowsPath "$folder")"
    done
    find . -type f | sed 's|^\./||' | sort | while read -r file; do
        printf 'File "/oname=%s" "%s/%s"\n' "$(windowsPath "$file")" "$tree" "$file"
    done
) >"$lists/files.nsh"
(
    cd "$tree"
    find . -type f | sed 's|^\./||' | sort | while read -r file; do
        printf 'Delete "$INSTDIR\\%s"\n' "$(windowsPath "$file")"
    done
    find . -mindepth 1 -type d | sed 's|^\./||' | sort -r | while read -r folder; do
        printf 'RMDir "$INSTDIR\\%s"\n' "$(windowsPath "$folder")"
    done
) >"$lists/files.nsh.uninstall"

mkdir -p "$(dirname "$output")"
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$tree" -DFILES="$lists/files.nsh" -DOUTFILE="$output" \
    "$root/packaging/windows/installer.nsi"
