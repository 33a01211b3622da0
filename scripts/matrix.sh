#!/bin/sh
# Every target side by side: installs what the targets of targets.tsv need,
# builds each into build/<target>, runs the whole suite on all of them at once
# and writes build/matrix/matrix.json, matrix.html (open it in a browser) and
# matrix.md. Exits 0 when every target's verdicts match its baseline
# (tests/baselines). Extra arguments go to `posixrt matrix` (test ids, globs,
# interfaces, options).
set -eu
cd "$(dirname "$0")/.."
. scripts/targets.sh

scripts/setup.sh tools $(target_names)
scripts/mqueue-fs.sh
# A target this machine cannot have is left out of the matrix, with a note.
targets=$(ready_targets matrix.sh)
scripts/build-trees.sh $targets

mkdir -p build/matrix
exec build/host/tools/posixrt/posixrt matrix --baselines tests/baselines \
    --json build/matrix/matrix.json --html build/matrix/matrix.html \
    --markdown build/matrix/matrix.md "$@"
