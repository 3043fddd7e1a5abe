#!/usr/bin/env bash
# Tries the Debian package as a new user would, in a minimal Debian 12 made
# with debootstrap (needs root and Debian's mirror): installs it with apt-get,
# starts the program as the menu entry's Exec line says, with the offscreen
# platform, shows where its database appeared, and removes the package again.
#   tests/packaging/try-in-chroot.sh PACKAGE.deb [CHROOT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(readlink -f "$1")
chroot_dir=$(readlink -f "${2:-$root/build/try-chroot}")
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
user=shopkeeper

if [[ ! -x "$chroot_dir/usr/bin/apt-get" ]]; then
    command -v debootstrap >/dev/null || "$root/tools/install-deps.sh" --package
    debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror"
fi
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
mount -t proc proc "$chroot_dir/proc"
trap 'umount "$chroot_dir/proc"' EXIT
inside() {
    chroot "$chroot_dir" /usr/bin/env DEBIAN_FRONTEND=noninteractive "$@"
}

echo "== Install $(basename "$deb") with apt-get"
cp "$deb" "$chroot_dir/tmp/"
inside apt-get update -q
inside apt-get install -y -q "/tmp/$(basename "$deb")"
inside id -u "$user" >/dev/null 2>&1 || inside useradd -m -s /bin/bash "$user"

echo "== Start it as the menu would, as the user $user"
exec_line=$(sed -n 's/^Exec=//p' "$chroot_dir/usr/share/applications/com.doded.Pricelist.desktop")
echo "Exec line: $exec_line"
inside su - "$user" -c "
    (QT_QPA_PLATFORM=offscreen $exec_line >/tmp/try.out 2>&1 & echo \$! >/tmp/try.pid)
    for i in \$(seq 50); do
        [ -n \"\$(find ~ -name pricelist.db)\" ] && break
        sleep 0.2
    done
    pid=\$(cat /tmp/try.pid)
    echo \"Running: \$(cat /proc/\$pid/comm) in \$(readlink /proc/\$pid/cwd)\"
    kill \$pid
    echo 'Files in the home folder:'
    find ~ -path ~/.cache -prune -o -type f -print
"
found=$(inside su - "$user" -c 'find ~/Documents -name pricelist.db')
echo "Database: ${found:-none}"

echo "== Remove it"
inside sh -c 'dpkg -L vorir-ivode-vadu >/tmp/try.files'
inside apt-get purge -y -q vorir-ivode-vadu
left=$(inside sh -c 'while read -r f; do [ -f "$f" ] && echo "$f"; done </tmp/try.files; true')
echo "Files of the package left behind: ${left:-none}"

[[ "$found" == "/home/$user/Documents/Price List/pricelist.db" && -z "$left" ]]
