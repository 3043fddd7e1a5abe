#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: CTest's emulator for
# every Windows test, and the packaging smoke test's way to start the program.
#
#   WINEPREFIX=<folder> PRICELIST_WINDOWS_SDK=<sdk> wine-run.sh program.exe [arguments]
#
# The Wine prefix is made on first use (once, under a lock, since CTest starts
# tests in parallel). The SDK's DLLs, the MinGW runtime and Qt's plugins are
# found through WINEPATH and QT_PLUGIN_PATH. A Qt Test program writes its log
# through the Windows console, which Wine does not pass on to a pipe: it is
# told to write the log to a file, and the file is printed afterwards.
set -euo pipefail
: "${WINEPREFIX:?the Wine prefix folder}"
: "${PRICELIST_WINDOWS_SDK:?the unpacked Windows SDK folder}"
export WINEPREFIX
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
"$here/wine-prefix.sh"

mingwRuntime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
export WINEPATH="Z:$PRICELIST_WINDOWS_SDK/bin;Z:$mingwRuntime;Z:/usr/x86_64-w64-mingw32/lib"

# Wine hands no QT_* variable of the host to Windows programs (a Linux Qt's
# settings would mislead a Windows Qt): the platform the tests ask for goes
# into the prefix's own environment, which every Windows process there reads,
# the programs the tests start included. Qt finds its plugins beside its DLLs.
if [[ -n "${QT_QPA_PLATFORM:-}" ]]; then
    (
        flock 9
        if [[ "$(cat "$WINEPREFIX/qt-platform" 2>/dev/null)" != "$QT_QPA_PLATFORM" ]]; then
            wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d "$QT_QPA_PLATFORM" /f >/dev/null 2>&1
            echo "$QT_QPA_PLATFORM" >"$WINEPREFIX/qt-platform"
        fi
    ) 9>"$WINEPREFIX.lock"
fi

program=$1
shift
if ! grep -q "Qt6Test.dll" "$program"; then
    exec wine "$program" "$@"
fi
for argument in "$@"; do
    # Listing functions or naming its own log: the caller reads the console.
    case "$argument" in -o | -functions | -datatags) exec wine "$program" "$@" ;; esac
done
log=$(mktemp "${TMPDIR:-/tmp}/qtest-log.XXXXXX")
trap 'rm -f "$log"' EXIT
result=0
wine "$program" "$@" -o "Z:$log,txt" || result=$?
cat "$log"
exit "$result"
