#!/bin/sh
# Installs what the named targets need (Debian packages, as root): each
# target's packages come from its row of targets.tsv, and a package named
# name:arch for another architecture than this machine's adds that
# architecture first. Two groups besides the targets: tools (building and
# testing the runner and the checks) and report (the HTML report's browser
# test and the README's screenshot). A machine that already has everything is
# left untouched.
# Usage: scripts/setup.sh [TARGET | tools | report ...]   (default: host)
set -eu
cd "$(dirname "$0")/.."
. scripts/targets.sh

[ $# -gt 0 ] || set -- host
packages=""
for target in "$@"; do
    case "$target" in
        tools) packages="$packages cmake ninja-build g++ binutils googletest libgtest-dev python3" ;;
        report) packages="$packages chromium python3" ;;
        *)
            if ! row=$(target_column "$target" packages); then
                echo "setup.sh: unknown target '$target' (known: $(target_list), and the groups tools, report)" >&2
                exit 2
            fi
            packages="$packages $row" ;;
    esac
done

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || case " $missing " in *" $p "*) ;; *) missing="$missing $p" ;; esac
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: these packages are missing and installing them needs root:$missing" >&2
    exit 1
fi
native=$(dpkg --print-architecture)
for p in $missing; do
    case "$p" in
        *:*) arch=${p##*:} ;;
        *) continue ;;
    esac
    [ "$arch" = "$native" ] && continue
    dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
done
echo "setup.sh: installing$missing"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
