#!/bin/sh
# The suite of one target as a tarball for a board farm: BUILD installed
# (cmake --install) under posixrt/, so that a LAVA job lays it in at / with
# overlays: {posixrt: {url: ..., format: tar, path: /}} and the test
# definition finds it at /posixrt. Reproducible: sorted names, root as owner,
# the files' own times.
# usage: make-tarball.sh CMAKE BUILD OUTPUT
set -eu
[ $# -eq 3 ] || { echo "usage: make-tarball.sh CMAKE BUILD OUTPUT" >&2; exit 2; }
cmake=$1 build=$2 output=$3
stage=$output.stage
rm -rf "$stage"
mkdir -p "$stage"
"$cmake" --install "$build" --prefix "$stage/posixrt" >/dev/null
for f in "$stage/posixrt/bin/posixrt" "$stage/posixrt/suite/catalogue.tsv"; do
    [ -f "$f" ] || { echo "make-tarball.sh: $f is missing after the install" >&2; rm -rf "$stage"; exit 1; }
done
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner -czf "$output.tmp" posixrt
mv "$output.tmp" "$output"
rm -rf "$stage"
