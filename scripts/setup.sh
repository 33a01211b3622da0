#!/bin/sh
# Installs what the named targets need (Debian packages, as root). A machine
# that already has everything is left untouched.
# Usage: scripts/setup.sh [TARGET...]   (default: host)
set -eu

need_arch=""
packages=""
add() { packages="$packages $*"; }

[ $# -gt 0 ] || set -- host
# Every target's g++ is for its installed tree's runner, linked statically.
for target in "$@"; do
    case "$target" in
        host) add cmake ninja-build g++ binutils ;;
        tools) add cmake ninja-build g++ binutils googletest libgtest-dev python3 ;;
        # The HTML report's browser test and the README's screenshot.
        report) add chromium python3 ;;
        host-musl) add cmake ninja-build gcc g++ musl-tools musl-dev:amd64 ;;
        arm-musl)
            need_arch=armhf
            add cmake ninja-build gcc-arm-linux-gnueabihf g++-arm-linux-gnueabihf \
                musl-dev:armhf qemu-user binutils-arm-linux-gnueabihf ;;
        arm-glibc)
            add cmake ninja-build gcc-arm-linux-gnueabihf g++-arm-linux-gnueabihf \
                binutils-arm-linux-gnueabihf libc6-dev-armhf-cross qemu-user ;;
        # libc6-i386 is the loader and library the kernel starts these programs with.
        i386-glibc)
            add cmake ninja-build gcc-i686-linux-gnu g++-i686-linux-gnu binutils-i686-linux-gnu \
                libc6-dev-i386-cross libc6-i386 ;;
        *) echo "setup.sh: unknown target '$target' (known: host, host-musl, arm-musl, arm-glibc, i386-glibc, tools, report)" >&2; exit 2 ;;
    esac
done

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing="$missing $p"
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: these packages are missing and installing them needs root:$missing" >&2
    exit 1
fi
if [ -n "$need_arch" ] && ! dpkg --print-foreign-architectures | grep -qx "$need_arch"; then
    dpkg --add-architecture "$need_arch"
fi
echo "setup.sh: installing$missing"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
