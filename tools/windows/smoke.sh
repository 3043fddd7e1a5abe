#!/usr/bin/env bash
# Smoke test of the Windows release in dist/, under Wine on a virtual X
# display (the program runs on Qt's real windows platform here, with only the
# DLLs and plugins the package ships), with a home folder of its own:
#  1. the portable zip, unpacked into a folder named in three scripts,
#     starts there and makes pricelist.db with the program's schema; every
#     DLL a shipped file imports is shipped or the system's; the licence
#     texts the notices name are shipped;
#  2. an earlier version, installed silently for the current user (no
#     administrator rights asked for), starts from its launcher in
#     Documents\Price List, where the shop's data is then kept;
#  3. while the program runs, installing and uninstalling are refused and
#     change nothing;
#  4. the new version, installed over it, keeps the data and has a complete
#     Add/Remove entry and Start-menu entries that point at the launcher;
#  5. the launcher finds the Documents folder of whoever starts it (another
#     user profile) and follows it when it has moved;
#  6. the uninstaller removes everything of ours but the data;
#  7. over release 0.0.1 (made by CPack, installed for everyone), an
#     administrator's install takes its place under Program Files with
#     entries for everyone, and its uninstaller removes them all;
#  8. nothing was written to the home folder's menus (Wine's menu builder).
#
#   tools/windows/smoke.sh [work folder]     default: build/windows-smoke
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(realpath -m "${1:-$root/build/windows-smoke}")

# One virtual display for the whole test: the program runs beside the
# installers it must hold up.
if [[ -z "${PRICELIST_SMOKE_DISPLAY:-}" ]]; then
    exec env PRICELIST_SMOKE_DISPLAY=1 xvfb-run -a "$0" "$work"
fi

zip=$(ls "$root"/dist/vorir-ivode-vadu-*-windows-x86_64.zip)
installer=$(ls "$root"/dist/vorir-ivode-vadu-*-windows-x86_64.exe)
version=$(basename "$installer" | sed 's/^vorir-ivode-vadu-\(.*\)-windows-x86_64\.exe$/\1/')

rm -rf "$work"
mkdir -p "$work/home"
export HOME=$work/home WINEPREFIX=$work/wine
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
source "$root/tools/windows/wine-env.sh"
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

drive=$WINEPREFIX/drive_c
user=$(ls "$drive/users" | grep -vx Public | head -n 1)
profile=$drive/users/$user
documents=$profile/Documents
perUser="$profile/AppData/Local/Programs/Price List"
perUserMenu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
allUsers="$drive/Program Files/Price List"
allUsersMenu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstallKey='Software\Microsoft\Windows\CurrentVersion\Uninstall\vorir-ivode-vadu'

# Ends every Windows program of the prefix and waits until they are gone.
endPrograms() {
    wineserver -k 2>/dev/null || true
    wineserver -w
}
# Waits until every Windows program of the prefix has ended by itself (an
# uninstaller started as Add/Remove Programs does runs a copy of itself and
# ends at once).
waitForPrograms() { wineserver -w; }

# The program makes its database in the folder it was started in and keeps
# running (a missing DLL or plugin would end it at once). Under a busy
# machine Wine's start may take long: up to two minutes are waited for.
startProgram() {
    local folder=$1 program=$2
    (cd "$folder" && exec wine "$program" >"$work/program.log" 2>&1) &
    local pid=$! waited=0
    until [[ -f "$folder/pricelist.db" ]] || ! kill -0 "$pid" 2>/dev/null || ((waited >= 120)); do
        sleep 1
        waited=$((waited + 1))
    done
    sleep 2
    local running=0
    kill -0 "$pid" 2>/dev/null && running=1
    endPrograms
    wait "$pid" 2>/dev/null || true
    ((running)) || { echo "the program ended early:"; cat "$work/program.log"; return 1; }
}

# Starts the program through its launcher, as the Start menu does, and waits
# (two minutes at most) until the database exists in the folder expected.
launch() {
    local launcher=$1 folder=$2
    shift 2
    env "$@" wine "$launcher" >"$work/launcher.log" 2>&1 || { cat "$work/launcher.log"; return 1; }
    local waited=0
    until [[ -f "$folder/pricelist.db" ]]; do
        ((waited < 120)) || { echo "no pricelist.db in $folder"; return 1; }
        sleep 1
        waited=$((waited + 1))
    done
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
hasShopItem() {
    [[ "$(sqlite3 "$1/pricelist.db" 'SELECT item, price FROM items')" == "Ugali|120" ]]
}

# A registry value as "TYPE data", from reg.exe's "    name    TYPE    data".
registryValue() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *\(REG_[A-Z_]*\) *\(.*\)\$/\1 \2/p"
}
registryHas() { [[ "$(registryValue "$1" "$2")" == "$3" ]]; }
keyExists() { wine reg query "$1" >/dev/null 2>&1; }
noKey() { ! keyExists "$1"; }

# Runs the uninstaller in its folder and answers its status. Started any
# other way, it copies itself elsewhere, starts the copy and ends at once.
# Its "_?=folder" must stand unquoted at the end, which Wine's own command
# line never leaves a folder with blanks: a batch file passes it on.
uninstallInPlace() {
    local folder
    folder=$(winepath -w "$1")
    printf '@"%s\\Uninstall.exe" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' "$folder" "$folder" >"$work/uninstall.bat"
    local status=0
    wine cmd /c "$(winepath -w "$work/uninstall.bat")" >/dev/null 2>&1 || status=$?
    echo "$status"
}

# What a folder holds, with sizes and times: equal before and after means
# nothing in it was changed.
folderState() { find "$1" -printf '%P %s %T@\n' | sort | md5sum; }

# Every DLL that a shipped program or DLL imports is shipped beside the
# program or is one of the system's: in its system folder, or an API set
# (api-ms-win-*, ext-ms-win-*), which Windows resolves itself.
importsAreShipped() {
    local folder=$1 file dll missing=0
    while IFS= read -r -d '' file; do
        while read -r dll; do
            if [[ ! "${dll,,}" =~ ^(api|ext)-ms-win- && -z "$(find "$folder" -maxdepth 1 -iname "$dll")" &&
                -z "$(find "$drive/windows/system32" -maxdepth 1 -iname "$dll")" ]]; then
                echo "$file imports $dll, which is not shipped"
                missing=1
            fi
        done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\tDLL Name: //p')
    done < <(find "$folder" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
    return "$missing"
}
importsFribidiDll() { x86_64-w64-mingw32-objdump -p "$1/vorir-ivode-vadu.exe" | grep 'DLL Name: libfribidi-0.dll' >/dev/null; }
# Each licence a shipped notice names by its Debian path is there as a text.
namedLicencesShipped() {
    local licences=$1 name missing=0
    for name in $(grep -oh '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' "$licences"/*.txt | sort -u); do
        [[ -s "$licences/common-licenses/$(basename "$name").txt" ]] || { echo "no text for $name"; missing=1; }
    done
    return "$missing"
}
noticeNamesSources() { grep -q 'qt6-base' "$1/README.txt" && grep -q 'fribidi' "$1/README.txt"; }

echo "== Portable zip"
portable="$work/Duka la Mama Ümit ₹ 東京"
mkdir -p "$portable"
(cd "$portable" && cmake -E tar xf "$zip")
folder=$(ls -d "$portable"/vorir-ivode-vadu-*/)
folder=${folder%/}
check "the unpacked program starts" startProgram "$folder" ./vorir-ivode-vadu.exe
check "pricelist.db made beside it with the schema" hasSchema "$folder"
check "FriBidi is a DLL of its own, shipped" importsFribidiDll "$folder"
check "every DLL a shipped file imports is shipped or the system's" importsAreShipped "$folder"
check "the licence texts the notices name are shipped" namedLicencesShipped "$folder/licenses"
check "the notice names the sources of Qt and FriBidi" noticeNamesSources "$folder/licenses"
check "the program's own terms are shipped" grep -q "All rights reserved" "$folder/LICENSE.txt"

# An earlier version: the same files under the version before this one.
earlierInstaller=$work/earlier-setup.exe
rm -f "$folder/pricelist.db"
"$root/tools/windows/make-installer.sh" "$folder" 0.0.0 "$earlierInstaller" >/dev/null
# Release 0.0.1 as it was made, by CPack, from the same files.
cmake -S "$root/tools/windows/cpack-release" -B "$work/cpack-release" -DTREE="$folder" >/dev/null
(cd "$work/cpack-release" && cpack -G NSIS >/dev/null)
releaseInstaller=$work/cpack-release/vorir-ivode-vadu-0.0.1-windows-x86_64.exe
release="$drive/Program Files/vorir-ivode-vadu"

echo "== Installer: per-user, silent"
check "the installer asks for no more rights than the user has" \
    grep -qa 'requestedExecutionLevel level="highestAvailable"' "$installer"
check "the earlier version installs for the current user" wine "$earlierInstaller" /S
check "it is under the user's own programs folder" test -f "$perUser/vorir-ivode-vadu.exe"
check "nothing is under Program Files" test ! -e "$allUsers"
check "its Add/Remove entry is the user's" registryHas "HKCU\\$uninstallKey" DisplayVersion "REG_SZ 0.0.0"
check "no entry for everyone" noKey "HKLM\\$uninstallKey"

check "the launcher starts the program in Documents\\Price List" \
    launch "$perUser/Price List.exe" "$documents/Price List"
endPrograms
check "its database has the program's schema" hasSchema "$documents/Price List"
sqlite3 "$documents/Price List/pricelist.db" "INSERT INTO items(item, price) VALUES('Ugali', '120')"

echo "== Installing and uninstalling while the program runs"
launch "$perUser/Price List.exe" "$documents/Price List"
before=$(folderState "$perUser")
check "a silent install is refused (status 2)" test "$(wine "$installer" /S >/dev/null 2>&1; echo $?)" -eq 2
check "  and changes no file" test "$(folderState "$perUser")" == "$before"
check "  nor the Add/Remove entry" registryHas "HKCU\\$uninstallKey" DisplayVersion "REG_SZ 0.0.0"
check "a silent uninstall is refused (status 2)" test "$(uninstallInPlace "$perUser")" -eq 2
check "  and removes nothing" test "$(folderState "$perUser")" == "$before"
check "  nor the Start-menu entry" test -f "$perUserMenu/Price List.lnk"
endPrograms

echo "== Upgrade to $version"
check "the new version installs over the earlier one" wine "$installer" /S
check "the Add/Remove entry is the new version's" registryHas "HKCU\\$uninstallKey" DisplayVersion "REG_SZ $version"
check "the shop's data is kept" hasShopItem "$documents/Price List"
check "the launcher is installed" test -f "$perUser/Price List.exe"
check "FriBidi's DLL is installed" test -f "$perUser/libfribidi-0.dll"
check "the uninstaller is installed" test -f "$perUser/Uninstall.exe"
key="HKCU\\$uninstallKey"
check "Add/Remove: the name the window shows" registryHas "$key" DisplayName "REG_SZ Price List"
check "Add/Remove: the publisher" registryHas "$key" Publisher "REG_SZ Doded Dadedi"
check "Add/Remove: the install folder" registryHas "$key" InstallLocation "REG_SZ $(winepath -w "$perUser")"
check "Add/Remove: the icon" registryHas "$key" DisplayIcon "REG_SZ $(winepath -w "$perUser")\\Price List.exe,0"
check "Add/Remove: the web site" registryHas "$key" URLInfoAbout "REG_SZ https://www.zuduvadozur.example/"
check "Add/Remove: no Modify, as a number" registryHas "$key" NoModify "REG_DWORD 0x1"
check "Add/Remove: no Repair, as a number" registryHas "$key" NoRepair "REG_DWORD 0x1"
sizeInKiB() {
    local value
    value=$(registryValue "$key" EstimatedSize)
    [[ "$value" == "REG_DWORD 0x"* ]] || return 1
    local kib=$((${value#REG_DWORD })) onDisk
    onDisk=$(du -sk "$perUser" | cut -f1)
    ((onDisk * 9 / 10 <= kib && kib <= onDisk * 11 / 10))
}
check "Add/Remove: the size in KiB, as a number" sizeInKiB
# A shell link's texts are counted UTF-16 strings; the target's path is among
# them. The link names no working folder: the launcher finds it.
linkTargets() { strings -el "$1" | grep -F -- "$2" >/dev/null; }
check "the Start-menu entry \"Price List\" starts the launcher" \
    linkTargets "$perUserMenu/Price List.lnk" 'Price List\Price List.exe'
namesNoDocuments() { ! strings -el "$1" | grep Documents >/dev/null; }
check "  and names no one's Documents folder" namesNoDocuments "$perUserMenu/Price List.lnk"
check "the Start-menu entry \"Price List folder\" opens the data folder" \
    linkTargets "$perUserMenu/Price List folder.lnk" '--open-folder'

echo "== The launcher, for another user and after Documents moved"
# Wine names the account after the Unix user: "second" has a profile of its
# own, C:\users\second, whose Documents folder the launcher must find.
check "another user gets a Price List folder in their own Documents" \
    launch "$perUser/Price List.exe" "$drive/users/second/Documents/Price List" USER=second LOGNAME=second
endPrograms
check "  with a database of its own" hasSchema "$drive/users/second/Documents/Price List"
check "  and the first user's data is untouched" hasShopItem "$documents/Price List"
mkdir -p "$drive/Moved/Documents"
shellFolders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
wine reg add "$shellFolders" /v Personal /t REG_EXPAND_SZ /d 'C:\Moved\Documents' /f >/dev/null 2>&1
check "after Documents moved, the launcher starts the program in its new place" \
    launch "$perUser/Price List.exe" "$drive/Moved/Documents/Price List"
endPrograms
check "  and nothing is made in the launcher's folder" test ! -e "$perUser/pricelist.db"
wine reg add "$shellFolders" /v Personal /t REG_EXPAND_SZ /d '%USERPROFILE%\Documents' /f >/dev/null 2>&1

echo "== Uninstall"
check "the silent uninstall succeeds" wine "$perUser/Uninstall.exe" /S
waitForPrograms
check "the program's folder is gone" test ! -e "$perUser"
check "the Start-menu entries are gone" \
    test ! -e "$perUserMenu/Price List.lnk" -a ! -e "$perUserMenu/Price List folder.lnk"
check "the Add/Remove entry is gone" noKey "HKCU\\$uninstallKey"
check "no key of ours is left" noKey 'HKCU\Software\vorir-ivode-vadu'
check "the shop's data stays" hasShopItem "$documents/Price List"

echo "== Installer: for everyone, over release 0.0.1"
check "release 0.0.1 (made by CPack) installs for everyone" wine "$releaseInstaller" /S
check "  under Program Files\\vorir-ivode-vadu" test -f "$release/vorir-ivode-vadu.exe"
check "  with its Start-menu entry" test -f "$allUsersMenu/vorir-ivode-vadu/vorir-ivode-vadu.lnk"
check "an administrator's silent install replaces it, for everyone as it was" wine "$installer" /S
check "it is under Program Files" test -f "$allUsers/vorir-ivode-vadu.exe"
check "release 0.0.1's folder is gone" test ! -e "$release"
check "  and its Start-menu entry" test ! -e "$allUsersMenu/vorir-ivode-vadu"
check "the Add/Remove entry names the new folder" \
    registryHas "HKLM\\$uninstallKey" InstallLocation "REG_SZ $(winepath -w "$allUsers")"
check "its Start-menu entry is everyone's" test -f "$allUsersMenu/Price List.lnk"
check "its Add/Remove entry is everyone's" registryHas "HKLM\\$uninstallKey" DisplayVersion "REG_SZ $version"
check "no entry for the user alone" noKey "HKCU\\$uninstallKey"
check "the launcher starts the program in the user's Documents\\Price List" \
    launch "$allUsers/Price List.exe" "$documents/Price List"
endPrograms
check "  with the shop's data" hasShopItem "$documents/Price List"
check "its silent uninstall succeeds" wine "$allUsers/Uninstall.exe" /S
waitForPrograms
check "the program's folder is gone" test ! -e "$allUsers"
check "the Start-menu entries are gone" \
    test ! -e "$allUsersMenu/Price List.lnk" -a ! -e "$allUsersMenu/Price List folder.lnk"
check "the Add/Remove entry is gone" noKey "HKLM\\$uninstallKey"
check "no key of ours is left" noKey 'HKLM\Software\vorir-ivode-vadu'

echo "== The home folder"
check "no menu entries were written to the home folder" \
    test ! -e "$HOME/.local/share/applications" -a ! -e "$HOME/.config/menus"

if ((failures)); then
    echo "Windows smoke test: $failures checks failed"
    exit 1
fi
echo "Windows smoke test: all checks passed"
