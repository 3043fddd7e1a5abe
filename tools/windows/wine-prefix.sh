#!/usr/bin/env bash
# Makes the Wine prefix named by WINEPREFIX once: the first start of Wine
# takes some seconds, and parallel first starts would race for the folder.
set -euo pipefail
: "${WINEPREFIX:?the Wine prefix folder}"
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        wineboot -i >/dev/null 2>&1
        wineserver -w
    fi
) 9>"$WINEPREFIX.lock"
