#!/usr/bin/env bash
# Checks the Linux installation and the Debian package made from a build
# configured with -DCMAKE_INSTALL_PREFIX=/usr: the installed desktop entry and
# AppStream data validate, the menu's launcher starts the program in the
# documents folder, the package holds what it must and lintian finds no error.
#   tests/packaging/check-deb.sh BUILD_DIR
# Prints one PASS or FAIL line per check and a count; fails if any check did.
set -uo pipefail
build=$(cd "$1" && pwd)
work="$build/packaging-check"
stage="$work/stage"
app_id=com.doded.Pricelist
program=vorir-ivode-vadu
icon_sizes="16 22 24 32 48 64 128 256 512"
export QT_QPA_PLATFORM=offscreen

passed=0
failed=0
check() {
    local name=$1
    shift
    if "$@"; then
        echo "PASS: $name"
        passed=$((passed + 1))
    else
        echo "FAIL: $name"
        failed=$((failed + 1))
    fi
}

rm -rf "$work"
mkdir -p "$work"

# -- The installed files.
DESTDIR="$stage" cmake --install "$build" >"$work/install.log" || {
    cat "$work/install.log"
    echo "FAIL: install into a staging folder"
    echo "Packaging checks: $passed passed, $((failed + 1)) failed"
    exit 1
}
desktop="$stage/usr/share/applications/$app_id.desktop"
metainfo="$stage/usr/share/metainfo/$app_id.metainfo.xml"
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
check "appstreamcli validates the metainfo" appstreamcli validate --no-net "$metainfo"
iconsHaveTheirSizes() {
    local wrong=0
    for size in $icon_sizes; do
        local icon="$stage/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
        file "$icon" | grep -q "PNG image data, $size x $size," || { echo "  not $size x $size: $icon"; wrong=1; }
    done
    return $wrong
}
check "every installed icon is a PNG of its folder's size" iconsHaveTheirSizes

# -- The menu's launcher, run as the desktop entry's Exec line says, for a
# user with a fresh home folder. Answers the folder the database appeared in.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
launch() {
    local home=$1
    local out="$home.out"
    # exec: the process started is the launcher, which becomes the program, so the kill below ends it.
    (cd "$home" && HOME="$home" XDG_CONFIG_HOME="$home/.config" exec "$stage$exec_line" >"$out" 2>&1) &
    local pid=$!
    local database=""
    for _ in $(seq 100); do
        database=$(find "$home" -name pricelist.db -print -quit)
        if [[ -n "$database" ]] || ! kill -0 "$pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if [[ -n "$database" ]]; then
        dirname "$database"
    fi
}
startsIn() {
    local name=$1 setup=$2 expected=$3
    local home="$work/home-$name"
    mkdir -p "$home"
    (cd "$home" && eval "$setup")
    local folder
    folder=$(launch "$home")
    [[ "$folder" == "$home/$expected" ]] || {
        echo "  the database appeared in '${folder:-nowhere}', not in '$home/$expected'"
        cat "$home.out"
        return 1
    }
}
check "the launcher starts the program in ~/Documents/Price List" \
    startsIn plain ":" "Documents/Price List"
check "the launcher starts the program in the documents folder the user named" \
    startsIn named "mkdir -p .config && echo 'XDG_DOCUMENTS_DIR=\"\$HOME/Dokumente\"' >.config/user-dirs.dirs" \
    "Dokumente/Price List"
# The folder is there from the first start; the database is made afresh to show where this start was.
check "the launcher starts the program in the same folder the second time" \
    startsIn plain "rm 'Documents/Price List/pricelist.db'" "Documents/Price List"
refusesBlockedFolder() {
    local home="$work/home-blocked"
    mkdir -p "$home"
    # A file where the documents folder should be: the folder cannot be made.
    touch "$home/Documents"
    local folder
    folder=$(launch "$home")
    [[ -z "$folder" ]] && grep -q "cannot use the folder" "$home.out"
}
check "the launcher reports a folder it cannot make and starts nothing" refusesBlockedFolder

# -- The Debian package.
(cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || cat "$work/cpack.log"
deb=$(find "$work/deb" -maxdepth 1 -name '*.deb' -print -quit)
check "cpack makes a Debian package" test -n "$deb"
if [[ -n "$deb" ]]; then
    dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
    holdsAll() {
        local missing=0
        for path in "$@"; do
            grep -qx "./usr/$path" "$work/contents" || { echo "  missing: /usr/$path"; missing=1; }
        done
        return $missing
    }
    icons=()
    for size in $icon_sizes; do
        icons+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
    done
    check "the package holds the program, launcher, desktop entry, metainfo and icons" holdsAll \
        "bin/$program" "libexec/$program/launcher" "share/applications/$app_id.desktop" \
        "share/metainfo/$app_id.metainfo.xml" "${icons[@]}"
    dependsOnQt() {
        dpkg-deb -f "$deb" Depends | tee "$work/depends" | grep -q 'libqt6widgets6'
    }
    check "the package depends on the libraries the program links" dependsOnQt
    lintianFindsNoError() {
        lintian --fail-on error --info "$deb" >"$work/lintian.log" 2>&1
        local result=$?
        sed 's/^/  lintian: /' "$work/lintian.log"
        return $result
    }
    check "lintian finds no error in the package" lintianFindsNoError
fi

echo "Packaging checks: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
