#!/bin/sh
# build-trees.sh against a stand-in cmake: every tree is built, no more run
# at once than there are cores (and more than one when there are two), the
# one that fails shows the end of its log and makes the exit status 1 without
# stopping the others, and a bad name is refused before anything starts.
# usage: build-trees_test.sh SOURCE-DIR
set -eu
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin" "$work/state"
cp "$source/scripts/build-trees.sh" "$work/root/scripts/"

cat >"$work/bin/cmake" <<'EOF'
#!/bin/sh
case "$1" in
    --preset) echo "configuring $2" ;;
    --build)
        mkdir "$STATE/running.$3"
        ls -d "$STATE"/running.* | wc -l >>"$STATE/at-once"
        sleep 1
        rmdir "$STATE/running.$3"
        [ "$3" != broken ] || { echo "error: the broken tree does not compile"; exit 1; }
        echo "built $3" ;;
esac
EOF
chmod +x "$work/bin/cmake"

fail() { echo "build-trees_test.sh: $*" >&2; exit 1; }
status=0
PATH=$work/bin:$PATH STATE=$work/state sh "$work/root/scripts/build-trees.sh" a broken b c d \
    >"$work/out" 2>"$work/err" || status=$?

[ "$status" = 1 ] || fail "exit status $status with a failed tree, not 1"
for t in a b c d; do
    grep -qx "build-trees.sh: $t built in [0-9]* s" "$work/out" || fail "no line for tree $t"
    grep -qx "built $t" "$work/root/build/logs/$t.log" || fail "the log of $t does not hold its build"
done
grep -qx "error: the broken tree does not compile" "$work/err" || fail "the failed tree's log is not shown"
grep -qx "build-trees.sh: broken failed; its whole log is build/logs/broken.log" "$work/err" ||
    fail "the failed tree is not named"
most=$(sort -n "$work/state/at-once" | tail -1)
[ "$most" -le "$(nproc)" ] || fail "$most trees built at once on $(nproc) cores"
[ "$(nproc)" -lt 2 ] || [ "$most" -ge 2 ] || fail "one tree at a time on $(nproc) cores"

for bad in "" -j ../x; do
    status=0
    PATH=$work/bin:$PATH STATE=$work/state sh "$work/root/scripts/build-trees.sh" a "$bad" \
        >/dev/null 2>"$work/err" || status=$?
    [ "$status" = 2 ] || fail "'$bad' as a preset: exit status $status, not 2"
done
if [ -d "$work/state/running.a" ] || [ "$(wc -l <"$work/state/at-once")" != 5 ]; then
    fail "a tree was built although a preset name was refused"
fi
echo "build-trees_test.sh: 5 trees, at most $most at once, the failed one reported"
