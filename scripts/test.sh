#!/bin/sh
# The project's own tests: builds every target and runs the runner's unit
# tests and the checks of every program against its expected records, fault
# cases and link rules, on host and on arm-musl (under qemu-arm).
set -eu
cd "$(dirname "$0")/.."

scripts/setup.sh host tools host-musl arm-musl
scripts/mqueue-fs.sh

for preset in host-musl arm-musl host; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

ctest --preset host -L 'tools|checks' --output-on-failure
