#!/bin/sh
# The installed tree of a target, moved after installing and run from another
# directory by its own statically linked runner: every program runs and the
# verdicts match the target's baseline.
# usage: installed_tree.sh CMAKE BUILD-TREE
set -eu
cmake=$1 tree=$2
target=$(sed -n 's/^target //p' "$tree/posixrt-target.txt")
emulator=$(sed -n 's/^emulator //p' "$tree/posixrt-target.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$tree" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/posixrt-$target"
dir=$work/posixrt-$target
runner=$dir/bin/posixrt

fail() { echo "installed_tree.sh: $target: $*" >&2; exit 1; }
# The runner is built for the machine the tree's programs are built for.
machine() { readelf -h "$1" | sed -n 's/^ *Machine: *//p'; }
program=$(find "$dir/suite" -mindepth 2 -type f -perm -u+x | head -1)
[ "$(machine "$runner")" = "$(machine "$program")" ] ||
    fail "bin/posixrt is built for $(machine "$runner"), the programs for $(machine "$program")"
if readelf -l "$runner" | grep -q INTERP; then fail "bin/posixrt is not statically linked"; fi
[ -z "$(readelf -d "$runner" 2>/dev/null | grep NEEDED)" ] || fail "bin/posixrt needs shared libraries"

programs=$(find "$dir/suite" -mindepth 2 -type f -perm -u+x | wc -l)
[ "$programs" -eq "$(grep -vc '^#' "$dir/suite/catalogue.tsv")" ] ||
    fail "$programs programs installed for $(grep -vc '^#' "$dir/suite/catalogue.tsv") catalogue lines"

# The runner runs as it would on the device: under the target's emulator
# when this machine is not that device, with no --tree (it finds its own).
mkdir "$work/elsewhere"
cd "$work/elsewhere"
runner_emulator=""
[ -n "$emulator" ] && runner_emulator=$(echo "$emulator" | cut -d' ' -f1)
set -- run --no-record-durations --json report.json --baseline "../posixrt-$target/baselines/$target.baseline"
[ -n "$emulator" ] && set -- "$@" --emulator "$emulator"
status=0
$runner_emulator "$runner" "$@" || status=$?
[ "$status" -eq 0 ] || fail "the installed runner ended with status $status"
records=$(grep -c '"id": ' report.json)
[ "$records" -eq "$programs" ] || fail "$records records in the report for $programs programs"
grep -q "\"target\": \"$target\"" report.json || fail "the report is not for $target"
echo "installed_tree.sh: $target: $records programs run from a moved copy; every verdict as the baseline"
