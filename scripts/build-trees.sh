#!/bin/sh
# Configures and builds the tree of each PRESET (build/<preset>), as many at
# once as there are cores, each build using every core: one tree's configure,
# links and guest fetch then overlap another's compiles. A tree's output goes
# to build/logs/<preset>.log; one line is printed as each tree ends, and the
# end of its log when it fails. Exits 1 when a tree failed (after the others
# have ended), 2 on bad usage.
# usage: scripts/build-trees.sh PRESET...   (in the order they should start)
set -eu
cd "$(dirname "$0")/.."

if [ "${1:-}" = --one ]; then
    # One tree, run by the pool below.
    preset=$2 log=build/logs/$2.log
    start=$(date +%s)
    if cmake --preset "$preset" >"$log" 2>&1 &&
        cmake --build --preset "$preset" -j "$(nproc)" >>"$log" 2>&1; then
        echo "build-trees.sh: $preset built in $(($(date +%s) - start)) s"
        exit 0
    fi
    # In one write, so that it does not mix with the other trees' lines.
    printf '%s\nbuild-trees.sh: %s failed; its whole log is %s\n' \
        "$(tail -n 40 "$log")" "$preset" "$log" >&2
    exit 1
fi

[ $# -gt 0 ] || { echo "usage: scripts/build-trees.sh PRESET..." >&2; exit 2; }
for preset in "$@"; do
    case "$preset" in
        -* | */* | "") echo "build-trees.sh: '$preset' is not a preset name" >&2; exit 2 ;;
    esac
done
mkdir -p build/logs
# xargs ends with 123 when any tree failed; it starts the others regardless.
status=0
printf '%s\n' "$@" | xargs -P "$(nproc)" -I '{}' sh scripts/build-trees.sh --one '{}' || status=$?
[ "$status" = 0 ] || exit 1
