#!/bin/sh
# Installs what the named targets need (Debian packages, as root): each
# target's packages come from its row of targets.tsv, and a package named
# name:arch for another architecture than this machine's adds that
# architecture first. A package of another Debian release (name:arch/release)
# is never installed: it is unpacked into the target's build tree
# (build/<target>/sysroot, by scripts/unpack-release.sh). Groups besides the
# targets: tools (building and testing the runner and the checks), report
# (the HTML report's browser test and the README's screenshot), lava (LAVA's
# dispatcher) and fuzz (the parsers' fuzz targets). A machine that already has everything is left untouched. A target whose
# packages this machine cannot have is skipped with one line saying so (the
# test and matrix scripts then leave it out); the others are set up.
# Usage: scripts/setup.sh [TARGET | tools | report | lava | fuzz ...]   (default: host)
set -eu
cd "$(dirname "$0")/.."
. scripts/targets.sh

[ $# -gt 0 ] || set -- host
wanted=$(mktemp)
trap 'rm -f "$wanted"' EXIT
targets=""
for target in "$@"; do
    case "$target" in
        tools) packages="cmake ninja-build g++ binutils ccache googletest libgtest-dev python3 python3-jsonschema zlib1g-dev libyaml-dev" ;;
        report) packages="chromium python3" ;;
        # LAVA's own dispatcher, for the local board-farm job.
        lava) packages="lava-dispatcher qemu-system-arm" ;;
        # The parsers' fuzz targets (the fuzz preset): clang and its libFuzzer.
        fuzz) packages="cmake ninja-build clang-14 libclang-rt-14-dev" ;;
        *)
            if ! target_column "$target" packages >/dev/null; then
                echo "setup.sh: unknown target '$target' (known: $(target_list), and the groups tools, report, lava, fuzz)" >&2
                exit 2
            fi
            targets="$targets $target"
            packages=$(target_installed_packages "$target" | tr '\n' ' ') ;;
    esac
    echo "$target $packages" >> "$wanted"
done

installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true)" = installed ]
}

missing=""
while read -r _ packages; do
    for p in $packages; do
        installed "$p" || case " $missing " in *" $p "*) ;; *) missing="$missing $p" ;; esac
    done
done < "$wanted"

if [ -n "$missing" ]; then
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
    apt-get update -qq
    install=""
    while read -r target packages; do
        absent=""
        for p in $packages; do
            installed "$p" || apt-cache show "$p" >/dev/null 2>&1 || absent="$absent $p"
        done
        if [ -n "$absent" ]; then
            echo "setup.sh: $target skipped: not in this machine's package sources:$absent" >&2
            continue
        fi
        for p in $packages; do
            installed "$p" || case " $install " in *" $p "*) ;; *) install="$install $p" ;; esac
        done
    done < "$wanted"
    if [ -n "$install" ]; then
        echo "setup.sh: installing$install"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $install >/dev/null
    fi
fi

for target in $targets; do
    release=$(target_release_packages "$target")
    [ -n "$release" ] || continue
    # shellcheck disable=SC2086
    if ! why=$(scripts/unpack-release.sh "build/$target" $release 2>&1); then
        echo "setup.sh: $target skipped: ${why#unpack-release.sh: }" >&2
    fi
done
