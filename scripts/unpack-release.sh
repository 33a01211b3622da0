#!/bin/sh
# Unpacks Debian packages of another release than this machine's into a
# sysroot under a build tree, without installing anything: apt runs with a
# sources list, package lists and a cache of its own in the apt folder beside
# TREE (build/apt, shared by the trees there, so that the lists are fetched
# once), so the machine's own package configuration is left as it is, and
# each package is unpacked with dpkg-deb into TREE/sysroot. The mirror is the
# one this machine already takes Debian from.
#
# What a compiler then needs from the sysroot is prepared here too: a musl
# wrapper's compiler-driver file is rewritten to point into the sysroot (headers, start
# files, library and, as the program interpreter, the release's own loader),
# and the /lib and /lib64 of a merged-/usr release (which glibc's linker
# scripts name) become links into usr/.
#
# Usage: scripts/unpack-release.sh TREE NAME:ARCH/RELEASE...
# Exits 3, with one line saying what is missing, when a package cannot be had.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: scripts/unpack-release.sh TREE NAME:ARCH/RELEASE..." >&2
    exit 2
fi
tree=$1
shift
sysroot=$tree/sysroot
stamp=$sysroot/.packages
# Unpacked already, from the very same packages.
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$*" ]; then
    exit 0
fi

releases=""
architectures=""
for p in "$@"; do
    case "$p" in
        */*) ;;
        *) echo "unpack-release.sh: '$p' names no release (NAME:ARCH/RELEASE expected)" >&2; exit 2 ;;
    esac
    release=${p##*/}
    name=${p%/*}
    case "$name" in
        *:*) arch=${name##*:} ;;
        *) arch=$(dpkg --print-architecture) ;;
    esac
    case " $releases " in *" $release "*) ;; *) releases="$releases $release" ;; esac
    case " $architectures " in *" $arch "*) ;; *) architectures="$architectures $arch" ;; esac
done

# The URI of this machine's own release, from its sources (one-line or deb822).
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
    2>/dev/null | awk -v codename="$codename" '
        /^deb[ \t]/ { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) break
                      if ($(i + 1) == codename) { print $i; exit } next }
        /^URIs:/ { uri = $2 }
        /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == codename && uri != "") { print uri; exit } }
        /^$/ { uri = "" }')
if [ -z "$mirror" ]; then
    echo "unpack-release.sh: this machine takes no packages from Debian, so there is no mirror for$releases" >&2
    exit 3
fi

mkdir -p "$tree"
apt_dir=$(cd "$tree/.." && pwd)/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/debs"
# The lists already fetched stay in use: their releases and architectures
# join those asked for now.
for list in "$apt_dir"/lists/*_dists_*_main_binary-*_Packages*; do
    [ -f "$list" ] || continue
    known=${list##*_dists_}
    release=${known%%_main_*}
    arch=${known##*_binary-}
    arch=${arch%%_Packages*}
    case " $releases " in *" $release "*) ;; *) releases="$releases $release" ;; esac
    case " $architectures " in *" $arch "*) ;; *) architectures="$architectures $arch" ;; esac
done
: > "$apt_dir/sources.list"
for release in $releases; do
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $release main" \
        >> "$apt_dir/sources.list"
done
apt_options="-o Dir::Etc::SourceList=$apt_dir/sources.list -o Dir::Etc::SourceParts=$apt_dir/parts
    -o Dir::State::Lists=$apt_dir/lists -o Dir::Cache=$apt_dir/cache -o Acquire::Languages=none
    -o APT::Sandbox::User=root -o APT::Architecture=$(dpkg --print-architecture)"
for arch in $architectures; do
    apt_options="$apt_options -o APT::Architectures::=$arch"
done

# Succeeds when the lists of every release and architecture asked for are here.
have_lists() {
    for release in $releases; do
        for arch in $architectures; do
            set -- "$apt_dir"/lists/*_dists_"${release}"_main_binary-"${arch}"_Packages*
            [ -f "$1" ] || return 1
        done
    done
}
update() {
    # shellcheck disable=SC2086
    apt-get $apt_options -qq update >"$apt_dir/update.log" 2>&1 || {
        echo "unpack-release.sh: cannot read the package lists of$releases (see $apt_dir/update.log)" >&2
        exit 3
    }
}
have_lists || update
# apt names a package of a release NAME/RELEASE too.
wanted=""
names=""
for p in "$@"; do
    wanted="$wanted $p"
    names="$names ${p%/*}"
done
# shellcheck disable=SC2086
if ! apt-cache $apt_options show $names >/dev/null 2>&1; then
    for p in "$@"; do
        # shellcheck disable=SC2086
        apt-cache $apt_options show "${p%/*}" >/dev/null 2>&1 && continue
        echo "unpack-release.sh: ${p##*/} offers no package ${p%/*}" >&2
        exit 3
    done
fi
rm -f "$apt_dir"/debs/*.deb
download() {
    # shellcheck disable=SC2086
    (cd "$apt_dir/debs" && apt-get $apt_options -qq download $wanted) >"$apt_dir/download.log" 2>&1
}
# Lists kept from an earlier day may name versions the mirror no longer has.
if ! download; then
    update
    download || {
        echo "unpack-release.sh: downloading$wanted failed (see $apt_dir/download.log)" >&2
        exit 3
    }
fi

rm -rf "$sysroot"
mkdir -p "$sysroot"
for deb in "$apt_dir"/debs/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
done
for dir in lib lib64; do
    if [ -d "$sysroot/usr/$dir" ] && [ ! -e "$sysroot/$dir" ]; then
        ln -s "usr/$dir" "$sysroot/$dir"
    fi
done
sysroot_abs=$(cd "$sysroot" && pwd)
for driver_file in "$sysroot"/usr/lib/*/musl-gcc.specs; do
    [ -f "$driver_file" ] || continue
    libdir=$(dirname "$driver_file")
    sed -e "s|/usr/|$sysroot_abs/usr/|g" \
        -e "s|-dynamic-linker [^ ]*|-dynamic-linker $sysroot_abs/usr/lib/$(basename "$libdir")/libc.so|" \
        "$driver_file" > "$sysroot/musl-gcc.specs"
done
echo "$*" > "$stamp"
