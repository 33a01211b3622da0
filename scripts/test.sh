#!/bin/sh
# The project's own tests: builds every target of targets.tsv (the host tree
# last, so that its checks find the others) and runs the checks of every
# program against its expected records, fault cases and link rules on every
# tree, the whole suite of every target against its baseline and the HTML
# report in a browser; then the dev tree (every warning an error in the
# host-side code) and, under the address and undefined-behaviour sanitizers,
# the tools' tests, a full run of the host tree and the checker on it.
set -eu
cd "$(dirname "$0")/.."
. scripts/targets.sh

targets=$(target_names)
scripts/setup.sh tools report $targets
scripts/mqueue-fs.sh

for preset in $(target_names | grep -vx host) host dev asan; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

ctest --preset host -L 'tools|checks' --output-on-failure
ctest --preset asan --output-on-failure
