#!/bin/sh
# The project's own tests: builds every target of targets.tsv (the host tree
# last, so that its checks find the others) and runs the checks of every
# program against its expected records, fault cases and link rules on every
# tree, the whole suite of every target against its baseline (a booted
# target's in its guest: one boot for each set of programs, and one for every
# booted target in the matrix) and the HTML report in a browser; then the dev tree (every warning an error in the
# host-side code) and, under the address and undefined-behaviour sanitizers,
# the tools' tests, a full run of the host tree and the checker on it.
set -eu
cd "$(dirname "$0")/.."
. scripts/targets.sh

targets=$(target_names)
scripts/setup.sh tools report lava $targets
scripts/mqueue-fs.sh

for preset in $(target_names | grep -vx host) host dev asan; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

ctest --preset host -L 'tools|checks' --output-on-failure
ctest --preset asan --output-on-failure
# The booted ARM target once more, as a LAVA job run by LAVA's own dispatcher.
scripts/lava-local.sh arm-musl-linux build/host
