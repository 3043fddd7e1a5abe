#!/usr/bin/env bash
# Smoke test of the Windows release in dist/, under Wine on a virtual X
# display (the program runs on Qt's real windows platform here, with only the
# DLLs and plugins the package ships):
#  1. the portable zip, unpacked into an empty folder, starts there and makes
#     pricelist.db with the program's schema;
#  2. the installer, run silently, puts the program, its Start-menu shortcut
#     (starting in Documents\Price List) and the uninstaller in place, and the
#     program started in that folder makes its database there;
#  3. the uninstaller, run silently, removes the program and the shortcut and
#     leaves the user's folder and database alone.
#
#   tools/windows/smoke.sh [work folder]     default: build/windows-smoke
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build/windows-smoke}
zip=$(ls "$root"/dist/vorir-ivode-vadu-*-windows-x86_64.zip)
installer=$(ls "$root"/dist/vorir-ivode-vadu-*-windows-x86_64.exe)

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
"$root/tools/windows/wine-prefix.sh"
trap 'wineserver -k 2>/dev/null || true' EXIT

failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

# The program should still be running after some seconds (a missing DLL or
# plugin ends it at once) and have made its database in the folder it was
# started in.
startProgram() {
    local folder=$1 program=$2 result=0
    (cd "$folder" && timeout 15 xvfb-run -a wine "$program" >"$work/program.log" 2>&1) || result=$?
    wineserver -k 2>/dev/null || true
    wineserver -w
    [[ $result -eq 124 ]] || { echo "the program ended with status $result:"; cat "$work/program.log"; return 1; }
}

expectedSchema=$(printf '%s\n' \
    'CREATE TABLE business(' \
    $'\t\tid INTEGER PRIMARY KEY AUTOINCREMENT,' $'\t\tname TEXT,' $'\t\taddress TEXT,' \
    $'\t\tphone TEXT,' $'\t\tpostal TEXT,' $'\t\tlogo TEXT' $'\t);' \
    'CREATE TABLE sqlite_sequence(name,seq);' \
    'CREATE TABLE items(' \
    $'\t\tid INTEGER PRIMARY KEY AUTOINCREMENT,' $'\t\titem TEXT,' $'\t\tprice TEXT' $'\t);')
hasSchema() {
    [[ -f "$1/pricelist.db" ]] && [[ "$(sqlite3 "$1/pricelist.db" .schema)" == "$expectedSchema" ]]
}

echo "== Portable zip"
portable="$work/Duka la Mama Ümit ₹ 東京"
mkdir -p "$portable"
(cd "$portable" && cmake -E tar xf "$zip")
folder=$(ls -d "$portable"/vorir-ivode-vadu-*/)
check "the unpacked program starts" startProgram "$folder" ./vorir-ivode-vadu.exe
check "pricelist.db made beside it with the schema" hasSchema "$folder"

echo "== Installer"
check "the silent install succeeds" wine "$installer" /S
wineserver -w
programFolder="$WINEPREFIX/drive_c/Program Files/vorir-ivode-vadu"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/vorir-ivode-vadu"
documents=$(ls -d "$WINEPREFIX"/drive_c/users/*/Documents | grep -v /users/Public/)
shortcut="$menu/vorir-ivode-vadu.lnk"
check "the program is installed" test -f "$programFolder/vorir-ivode-vadu.exe"
check "its platform plugin is installed" test -f "$programFolder/platforms/qwindows.dll"
check "the uninstaller is installed" test -f "$programFolder/Uninstall.exe"
check "the Start-menu shortcut is in place" test -f "$shortcut"
check "Documents\\Price List is made" test -d "$documents/Price List"
# A shell link's texts are counted UTF-16 strings after its item lists, in
# the order name, relative path, working folder, arguments, icon file; the
# icon file is there when flag 0x40 is set (the flags are at byte 20).
linkStartsInPriceList() { strings -el "$shortcut" | grep -q 'C:.users.[^\\]*.Documents.Price List$'; }
linkIconIsProgram() {
    local flags
    flags=$(od -An -tu4 -j20 -N4 "$shortcut")
    ((flags & 0x40)) && strings -el "$shortcut" | tail -n 1 | grep -q 'C:.Program Files.vorir-ivode-vadu.vorir-ivode-vadu.exe$'
}
check "the shortcut starts in Documents\\Price List" linkStartsInPriceList
check "the shortcut's icon is the program's" linkIconIsProgram

check "the installed program starts in Documents\\Price List" \
    startProgram "$documents/Price List" 'C:\Program Files\vorir-ivode-vadu\vorir-ivode-vadu.exe'
check "pricelist.db made there with the schema" hasSchema "$documents/Price List"

echo "== Uninstaller"
check "the silent uninstall succeeds" wine "$programFolder/Uninstall.exe" /S
wineserver -w
check "the program is removed" test ! -e "$programFolder/vorir-ivode-vadu.exe"
check "the shortcut is removed" test ! -e "$shortcut"
check "the user's database stays" test -f "$documents/Price List/pricelist.db"

if ((failures)); then
    echo "Windows smoke test: $failures checks failed"
    exit 1
fi
echo "Windows smoke test: all checks passed"
