#!/bin/sh
# Prints figures, judges nothing: what a fresh clone of this commit costs on
# this machine, with no compiler cache (the packages are taken as present;
# the setup of each command checks them, and its time is counted).
# - the main command (scripts/run-suite.sh), start to summary line;
# - a clean build of the host tree step by step: configure, the programs,
#   the runner, the checker, then everything else (the tests and their
#   fixtures), with the suite's own run time;
# - the test command (scripts/test.sh), start to end.
# usage: tools/bench/fresh.sh [--no-test-command]
# Works in a clone under a temporary directory, removed at the end.
set -eu
cd "$(dirname "$0")/../.."
test_command=yes
case "${1:-}" in
    "") ;;
    --no-test-command) test_command=no ;;
    *) echo "fresh.sh: unknown option '$1' (known: --no-test-command)" >&2; exit 2 ;;
esac

now() { date +%s.%N; }
elapsed() { awk "BEGIN { printf \"%.1f\", $2 - $1 }"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
cd "$work/clone"
export CCACHE_DISABLE=1
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER

t0=$(now)
scripts/run-suite.sh --json "$work/run.json" >"$work/main.out" 2>&1 || true
main_total=$(elapsed "$t0" "$(now)")
summary=$(grep -E "^[0-9]+ tests on " "$work/main.out" | tail -1)
suite_run=$(sed -n 's/^  "seconds": \([0-9.]*\),$/\1/p' "$work/run.json")

tree=build/bench-fresh
step() {  # NAME COMMAND...: runs it and prints its time
    name=$1
    shift
    t0=$(now)
    "$@" >"$work/step.out" 2>&1 || { cat "$work/step.out" >&2; echo "fresh.sh: $name failed" >&2; exit 1; }
    printf '  %-34s %7.1f s\n' "$name:" "$(elapsed "$t0" "$(now)")"
}

echo "== main command (scripts/run-suite.sh), fresh clone, no compiler cache"
printf '  %-34s %7.1f s\n' "start to summary line:" "$main_total"
printf '  %-34s %7.1f s\n' "of which the suite's run:" "$suite_run"
echo "  $summary"
echo "== clean build of the host tree, step by step (-j$(nproc))"
step "configure" cmake --preset host -B "$tree"
step "programs (target suite)" cmake --build "$tree" --target suite
step "runner (target posixrt)" cmake --build "$tree" --target posixrt
step "checker (target posixrt-check)" cmake --build "$tree" --target posixrt-check
step "tests and the rest (all)" cmake --build "$tree"
rm -rf "$tree"

if [ "$test_command" = yes ]; then
    echo "== test command (scripts/test.sh), same clone, no compiler cache"
    t0=$(now)
    status=0
    scripts/test.sh >"$work/test.out" 2>&1 || status=$?
    printf '  %-34s %7.1f s  (exit %d)\n' "start to end:" "$(elapsed "$t0" "$(now)")" "$status"
    [ "$status" = 0 ] || tail -20 "$work/test.out"
fi
