#!/bin/sh
# Prints figures, judges nothing: for each target, the clean build time of all
# programs, then the whole suite run by posixrt (without and with recorded
# durations), by ctest -j2 and by a plain sequential loop, side by side; then,
# with more than one target, all of them at once as one matrix, against its
# two floors: the longest single test, and the CPU time of all its runs over
# the cores (/usr/bin/time, Debian's package time, measures it).
#
# usage: tools/bench/bench.sh [TARGET...]   (targets of targets.tsv; default:
#        host and the table's first target run under an emulator)
#        tools/bench/bench.sh all               every target of the table
# Build trees: build/bench-<target>; the host one also builds posixrt.
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
. scripts/targets.sh
first_emulated() {
    for target in $(target_names); do
        [ -n "$(target_column "$target" launcher)" ] && { echo "$target"; return; }
    done
}
case "${1:-}" in
    "") targets="host $(first_emulated)" ;;
    all) targets=$(target_names) ;;
    *) targets=$* ;;
esac
for target in $targets; do
    target_column "$target" name >/dev/null ||
        { echo "bench.sh: unknown target '$target' (known: $(target_list))" >&2; exit 2; }
done
targets=$(echo $targets)

now() { date +%s.%N; }
calc() { awk "BEGIN { print $* }"; }
elapsed() { calc "$2 - $1"; }

json_field() {  # FILE KEY: a top-level number of a report
    sed -n "s/^  \"$2\": \([0-9.]*\),\$/\1/p" "$1"
}
longest_test() {  # FILE: the longest record's seconds and id
    sed -n 's/.*"id": "\([^"]*\)".*"seconds": \([0-9.]*\),.*/\2 \1/p' "$1" | sort -rn | head -1
}

cmake --preset host -B build/bench-host >/dev/null
cmake --build build/bench-host --target posixrt >/dev/null
runner=$root/build/bench-host/tools/posixrt/posixrt

for target in $targets; do
    tree=$root/build/bench-$target
    # A release unpacked by scripts/setup.sh lives in the preset's tree.
    cmake --preset "$target" -B "$tree" -DPOSIXRT_TREE="$root/build/$target" >/dev/null
    cmake --build "$tree" --target clean >/dev/null
    t0=$(now)
    cmake --build "$tree" --target suite -j2 >/dev/null
    build=$(elapsed "$t0" "$(now)")
    [ "$target" = host ] && cmake --build "$tree" --target posixrt >/dev/null
    count=$(find "$tree/suite" -mindepth 2 -type f -perm -u+x -regex '.*/[0-9]+-[0-9]+$' | wc -l)

    rm -f "$tree/posixrt-durations.tsv"
    report=$(mktemp)
    "$runner" run --tree "$tree" --json "$report" >/dev/null || true
    first_wall=$(json_field "$report" seconds)
    "$runner" run --tree "$tree" --json "$report" >/dev/null || true
    wall=$(json_field "$report" seconds)
    cpu=$(json_field "$report" runner_cpu_seconds)
    peak=$(json_field "$report" runner_peak_kib)
    set -- $(longest_test "$report")
    longest=$1 longest_id=$2
    rm -f "$report"

    t0=$(now)
    ctest --test-dir "$tree" -L suite -j2 >/dev/null 2>&1 || true
    ctest_wall=$(elapsed "$t0" "$(now)")

    emulator=$(sed -n 's/^emulator //p' "$tree/posixrt-target.txt")
    scratch=$(mktemp -d)
    t0=$(now)
    for program in $(find "$tree/suite" -mindepth 2 -type f -perm -u+x -regex '.*/[0-9]+-[0-9]+$' | sort); do
        (cd "$scratch" && $emulator "$program" </dev/null >/dev/null 2>&1) || true
    done
    loop_wall=$(elapsed "$t0" "$(now)")
    rm -rf "$scratch"

    echo "== $target: $count programs"
    printf '  clean build of all programs (-j2):  %6.1f s\n' "$build"
    printf '  posixrt, first run (no history):    %6.2f s\n' "$first_wall"
    printf '  posixrt, full run:                  %6.2f s\n' "$wall"
    printf '  longest single test in that run:    %6.2f s  (%s)\n' "$longest" "$longest_id"
    printf '  ratio full run / longest test:      %6.2f\n' "$(calc "$wall / $longest")"
    printf '  runner CPU time:                    %6.3f s  (%.2f ms per test)\n' "$cpu" \
        "$(calc "$cpu * 1000 / $count")"
    printf '  runner peak memory:                 %6.1f MiB\n' "$(calc "$peak / 1024")"
    printf '  ctest -j2:                          %6.2f s\n' "$ctest_wall"
    printf '  plain sequential loop:              %6.2f s\n' "$loop_wall"
done

set -- $targets
if [ $# -gt 1 ]; then
    trees=""
    for target in $targets; do trees="$trees --tree $root/build/bench-$target"; done
    report=$(mktemp)
    # The first matrix only settles the recorded durations of each tree.
    "$runner" matrix $trees >/dev/null || true
    # The CPU time of the runner and of everything it waited for: every
    # program, emulator and booted guest of the matrix.
    times=$(mktemp)
    summary=$(/usr/bin/time -f '%U %S' -o "$times" "$runner" matrix $trees --json "$report" || true)
    runs=$(echo "$summary" | sed -n 's/^matrix: .*, \([0-9]*\) runs in .*/\1/p')
    wall=$(json_field "$report" seconds)
    longest=$(echo "$summary" | sed -n 's/^longest single test: \([0-9.]*\) s (\(.*\)); .*/\1 \2/p')
    cpu=$(awk 'END { print $1 + $2 }' "$times")
    cores=$(nproc)
    cpu_floor=$(calc "$cpu / $cores")
    floor=$(calc "($cpu_floor > ${longest%% *}) ? $cpu_floor : ${longest%% *}")
    rm -f "$report" "$times"
    echo "== matrix of $targets: $runs program runs at once"
    printf '  matrix wall time:                   %6.2f s\n' "$wall"
    printf '  longest single test in it:          %6.2f s  (%s)\n' "${longest%% *}" "${longest#* }"
    printf '  ratio matrix / longest test:        %6.2f\n' "$(calc "$wall / ${longest%% *}")"
    printf '  CPU time of all its runs:           %6.2f s  (%.2f s over %d cores)\n' \
        "$cpu" "$cpu_floor" "$cores"
    printf '  ratio matrix / the larger floor:    %6.2f  (goal: at most 1.25)\n' \
        "$(calc "$wall / $floor")"
fi
