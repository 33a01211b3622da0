#!/bin/sh
# Makes the guest's initramfs (newc cpio, gzip): BUILD installed with CMAKE
# (cmake --install) to /posixrt, the static busybox to /bin, init to /init,
# and the dynamic loader the programs name (PT_INTERP) to its place, taken
# from this machine, where the user-mode emulator finds it too.
# usage: make-image.sh CMAKE BUILD BUSYBOX INIT OUTPUT
set -eu
[ $# -eq 5 ] || { echo "usage: make-image.sh CMAKE BUILD BUSYBOX INIT OUTPUT" >&2; exit 2; }
cmake=$1 build=$2 busybox=$3 init=$4 output=$5
stage=$output.stage
rm -rf "$stage"
mkdir -p "$stage"
tree=$stage/posixrt
"$cmake" --install "$build" --prefix "$tree" >/dev/null
for f in "$tree/bin/posixrt" "$tree/suite/catalogue.tsv" "$busybox" "$init"; do
    [ -f "$f" ] || { echo "make-image.sh: $f is missing" >&2; exit 1; }
done
# The install keeps the files' times: an image newer than all of them stands.
if [ -f "$output" ] &&
        [ -z "$(find "$tree" "$busybox" "$init" "$0" ! -type d -newer "$output" -print | head -1)" ]; then
    rm -rf "$stage"
    exit 0
fi

program=$(find "$tree/suite" -mindepth 2 -type f -perm -u+x | head -1)
loader=$(readelf -l "$program" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
case "$loader" in
    /*) [ -f "$loader" ] || { echo "make-image.sh: $program needs $loader, which this machine lacks" >&2; exit 1; } ;;
    *) loader="" ;;  # statically linked programs
esac

mkdir -p "$stage/bin" "$stage/proc" "$stage/sys" "$stage/dev" "$stage/tmp" "$stage/out" \
    "$stage/run.d"
cp "$busybox" "$stage/bin/busybox"
cp "$init" "$stage/init"
chmod 755 "$stage/init" "$stage/bin/busybox"
if [ -n "$loader" ]; then
    mkdir -p "$stage/$(dirname "$loader")"
    cp -L "$loader" "$stage/$loader"
fi
# Sorted names and root as owner: the same inputs give the same archive.
(cd "$stage" && find . -mindepth 1 | LC_ALL=C sort |
    cpio -o -H newc -R 0:0 --reproducible --quiet) | gzip -n -6 >"$output.tmp"
mv "$output.tmp" "$output"
rm -rf "$stage"
