#!/bin/sh
# The project's own tests: builds every target of targets.tsv (the host's
# last, in the dev tree, where every warning in the host-side code is an
# error and whose checks find the other trees) and runs the checks of every
# program against its expected records, fault cases and link rules on every
# tree whose row says "all" in its checks column (the links alone on the
# others), the whole suite of every target against its baseline (a booted
# target's in its guest: one boot for each set of programs, and one for every
# booted target in the matrix), every such tree installed with its static
# runner (built once per runner compiler), and the HTML report in a browser;
# then, under the address and undefined-behaviour sanitizers, the tools'
# tests, a full run of the host tree and the checker on it; then each
# parser's fuzz target for a few seconds, and the local LAVA job.
set -eu
cd "$(dirname "$0")/.."
. scripts/targets.sh

scripts/setup.sh tools report lava fuzz $(target_names)
scripts/mqueue-fs.sh
# A target this machine cannot have is left out, with a note.
targets=$(ready_targets test.sh)
# Every tree is compiled through the compiler cache where there is one; paths
# under the source tree are taken as relative, so a fresh clone finds it warm.
if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$PWD"
fi

# The booted targets' trees start first: their guests make them the longest.
# The dev tree is configured after the others, whose trees its checks look for.
others=$(echo "$targets" | grep -vx host)
booted=$(for t in $others; do [ -z "$(target_column "$t" kernel)" ] || echo "$t"; done)
scripts/build-trees.sh $booted $(echo "$others" | grep -vxF -e "$booted")
scripts/build-trees.sh dev asan

ctest --preset dev --output-on-failure
ctest --preset asan --output-on-failure
# Every parser's fuzz target from its seeds, a few seconds each.
fuzz/run.sh 5
# The booted ARM target once more, as a LAVA job run by LAVA's own dispatcher.
scripts/lava-local.sh arm-musl-linux build/dev
