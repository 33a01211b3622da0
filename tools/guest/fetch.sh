#!/bin/sh
# Fetches what a booted target's guest is made of, as Debian packages that
# are downloaded and unpacked here, never installed: the kernel image of
# KERNEL-PACKAGE (a meta-package such as linux-image-armmp:armhf is followed
# to the kernel it names) to DIR/vmlinuz with its release in DIR/release,
# and the static busybox of BUSYBOX-PACKAGE to DIR/busybox.
# usage: fetch.sh DIR KERNEL-PACKAGE BUSYBOX-PACKAGE
set -eu
[ $# -eq 3 ] || { echo "usage: fetch.sh DIR KERNEL-PACKAGE BUSYBOX-PACKAGE" >&2; exit 2; }
dir=$1 kernel=$2 busybox=$3
mkdir -p "$dir/debs"
dir=$(cd "$dir" && pwd)

# A kernel meta-package depends on exactly one linux-image package.
resolve() {
    name=$(apt-cache depends "$1" 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -1)
    echo "${name:-$1}"
}
package=$(resolve "$kernel")
case "$package" in
    *:*) ;;
    *) package="$package:${kernel#*:}" ;;
esac

# The download runs as the caller (root here): a directory only root may
# write makes apt warn, so the sandbox user is left out.
cd "$dir/debs"
rm -f ./*.deb
if ! flock /tmp/posixrt-apt.lock apt-get download -q -o APT::Sandbox::User=root \
        "$package" "$busybox" >download.log 2>&1; then
    echo "fetch.sh: apt-get download $package $busybox failed:" >&2
    tail -5 download.log >&2
    exit 1
fi

rm -rf unpacked && mkdir unpacked
dpkg-deb --fsys-tarfile linux-image-*.deb | tar -x -C unpacked --wildcards './boot/vmlinuz-*'
dpkg-deb --fsys-tarfile busybox-static_*.deb | tar -x -C unpacked ./bin/busybox
set -- unpacked/boot/vmlinuz-*
[ $# -eq 1 ] && [ -f "$1" ] || { echo "fetch.sh: $package holds no single kernel image" >&2; exit 1; }
cp "$1" "$dir/vmlinuz.tmp"
echo "${1##*/vmlinuz-}" >"$dir/release"
cp unpacked/bin/busybox "$dir/busybox"
mv "$dir/vmlinuz.tmp" "$dir/vmlinuz"
rm -rf unpacked ./*.deb
