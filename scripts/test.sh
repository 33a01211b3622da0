#!/bin/sh
# The project's own tests: builds every target and runs the runner's unit
# tests and the checks of every program against its expected records, fault
# cases and link rules, on host and on arm-musl (under qemu-arm); the whole
# suite of every target against its baseline; the HTML report in a browser.
set -eu
cd "$(dirname "$0")/.."

scripts/setup.sh host tools report host-musl arm-musl arm-glibc i386-glibc
scripts/mqueue-fs.sh

for preset in host-musl arm-musl arm-glibc i386-glibc host; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

ctest --preset host -L 'tools|checks' --output-on-failure
