#!/usr/bin/env bash
# Makes the Wine prefix named by WINEPREFIX once: the first start of Wine
# takes some seconds, and parallel first starts would race for the folder.
set -euo pipefail
: "${WINEPREFIX:?the Wine prefix folder}"
source "$(dirname "$0")/wine-env.sh"
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        wineboot -i >/dev/null 2>&1
        wineserver -w
        # Wine links the user's Documents, Desktop and the like to the home
        # folder: plain folders keep what the programs write inside the prefix.
        for link in "$WINEPREFIX"/drive_c/users/*/*; do
            if [[ -L "$link" ]]; then
                rm "$link"
                mkdir "$link"
            fi
        done
    fi
) 9>"$WINEPREFIX.lock"
