#!/bin/sh
# Prints figures, judges nothing: for each booted target, the whole run of the
# suite in its guest as `posixrt run` does it, split into boot, suite and
# collection as the runner measures them, beside the same programs run under
# user-mode emulation (the tree of the target without the kernel), ROUNDS
# times each, alternating, so that both see the same load.
#
# usage: tools/bench/guest.sh [TARGET...]   (default: arm-musl-linux)
#        ROUNDS=5 tools/bench/guest.sh arm-musl-linux arm-musl-linux-rt
set -eu
cd "$(dirname "$0")/../.."
targets=${*:-arm-musl-linux}
rounds=${ROUNDS:-3}

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.2f\", $* }"; }
column() {  # NAME KEY FILE: the median of one figure
    sort -n -k"$2" "$3" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'
}

cmake --preset host >/dev/null
cmake --build --preset host --target posixrt >/dev/null
runner=$(pwd)/build/host/tools/posixrt/posixrt

for target in $targets; do
    cmake --preset "$target" >/dev/null
    cmake --build --preset "$target" >/dev/null
    # The user-mode tree of the same programs: the row without its kernel.
    user=${target%-linux*}
    cmake --preset "$user" >/dev/null
    cmake --build --preset "$user" >/dev/null
    figures=$(mktemp)
    kernel=
    i=0
    while [ $i -lt "$rounds" ]; do
        t0=$(now)
        "$runner" run --tree "build/$user" --no-record-durations >/dev/null 2>&1 || true
        user_wall=$(calc "$(now) - $t0")
        t0=$(now)
        line=$("$runner" run --tree "build/$target" 2>&1 >/dev/null | grep '^posixrt: guest ' || true)
        whole=$(calc "$(now) - $t0")
        [ -n "$line" ] || { echo "guest.sh: the run on $target gave no timings" >&2; exit 1; }
        # "posixrt: guest KERNEL: booted in B s, suite S s, reports back in C s"
        kernel=$(echo "$line" | sed 's/^posixrt: guest \(.*\): booted in.*/\1/')
        set -- $(echo "$line" | sed 's/.*booted in \([0-9.]*\) s, suite \([0-9.]*\) s, reports back in \([0-9.]*\) s.*/\1 \2 \3/')
        echo "$user_wall $whole $1 $2 $3" >>"$figures"
        i=$((i + 1))
    done
    user_wall=$(column user 1 "$figures")
    whole=$(column whole 2 "$figures")
    boot=$(column boot 3 "$figures")
    suite=$(column suite 4 "$figures")
    collect=$(column collect 5 "$figures")
    rm -f "$figures"
    echo "== $target ($kernel), median of $rounds rounds, load $(cut -d' ' -f1-3 /proc/loadavg)"
    printf '  user-mode run of build/%s:        %6.2f s\n' "$user" "$user_wall"
    printf '  booted run, whole:                     %6.2f s  (%.1f x user mode)\n' "$whole" \
        "$(calc "$whole / $user_wall")"
    printf '    boot (start to runner started):      %6.2f s\n' "$boot"
    printf '    suite (runner started to ended):     %6.2f s  (%.1f x user mode)\n' "$suite" \
        "$(calc "$suite / $user_wall")"
    printf '    collection (ended to reports here):  %6.2f s\n' "$collect"
done
