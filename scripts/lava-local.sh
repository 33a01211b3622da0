#!/bin/sh
# Runs the suite of a booted target (arm-musl-linux) as a LAVA job on this
# machine: LAVA's own dispatcher (lava-run, no server) deploys the tree's
# kernel and guest image, boots them under QEMU, runs lava/posixrt.yaml in
# the guest's shell, and the job's log is converted back into a run report
# and held to the target's baseline. Installs lava-dispatcher and
# qemu-system-arm if missing; writes under build/TARGET/lava and /tmp only.
# usage: scripts/lava-local.sh TARGET [HOST-TREE]
#   HOST-TREE: the host build with posixrt-from-lava (default build/host)
set -eu
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: scripts/lava-local.sh TARGET [HOST-TREE]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1
host_tree=$(cd "${2:-$root/build/host}" && pwd)
tree=$root/build/$target
guest=$tree/posixrt-guest.txt
convert=$host_tree/tools/lava/posixrt-from-lava
[ -f "$guest" ] || { echo "lava-local.sh: $guest is missing: build the booted target $target first" >&2; exit 2; }
[ -x "$convert" ] || { echo "lava-local.sh: $convert is missing: build target posixrt-from-lava in $host_tree" >&2; exit 2; }

missing=""
command -v lava-run >/dev/null 2>&1 || missing="$missing lava-dispatcher"
command -v qemu-system-arm >/dev/null 2>&1 || missing="$missing qemu-system-arm"
if [ -n "$missing" ]; then
    echo "lava-local.sh: installing$missing"
    flock /tmp/posixrt-apt.lock apt-get install -y --no-install-recommends $missing >/tmp/posixrt-lava-apt.log 2>&1 ||
        { tail -5 /tmp/posixrt-lava-apt.log >&2; exit 2; }
fi

work=$tree/lava
rm -rf "$work"
mkdir -p "$work/output" "$work/prefix"
field() { sed -n "s/^$1 //p" "$guest"; }
machine=$(field machine)
kernel=$(field kernel)
image=$(field image)
append="$(field append) posixrt.shell"
baseline=$root/tests/baselines/$target.baseline
device=posixrt-qemu-$target

# The device, the dispatcher and the job, rendered with the values of this
# tree (python3 and its YAML module come with lava-dispatcher).
python3 - "$root/lava" "$work" "$target" "$device" "$machine" "$kernel" "$image" "$append" <<'PY'
import sys, yaml
src, work, target, device, machine, kernel, image, append = sys.argv[1:]
words = machine.split()
options = words[1:] + ["-nographic", "-no-reboot", "-nic none", "-append '%s'" % append]
text = open(src + "/qemu-device.yaml.in").read()
text = text.replace("@DEVICE@", device).replace("@COMMAND@", words[0])
text = text.replace("@OPTIONS@", "".join("          - %s\n" % yaml.safe_dump(o, default_style='"').strip() for o in options))
open(work + "/device.yaml", "w").write(text)
text = open(src + "/dispatcher.yaml.in").read().replace("@PREFIX@", work + "/prefix/")
open(work + "/dispatcher.yaml", "w").write(text)
job = yaml.safe_load(open(src + "/qemu-job.yaml"))
job["job_name"] = "posixrt %s under QEMU" % target
for action in job["actions"]:
    if "deploy" in action:
        action["deploy"]["images"]["kernel"]["url"] = "file://" + kernel
        action["deploy"]["images"]["ramdisk"]["url"] = "file://" + image
    if "test" in action:
        action["test"]["definitions"][0]["repository"] = yaml.safe_load(open(src + "/posixrt.yaml"))
open(work + "/job.yaml", "w").write(yaml.safe_dump(job, sort_keys=False))
PY

start=$(date +%s.%N)
status=0
lava-run --job-id 1 --output-dir "$work/output" --device "$work/device.yaml" \
    --dispatcher "$work/dispatcher.yaml" "$work/job.yaml" >"$work/lava-run.log" 2>&1 || status=$?
end=$(date +%s.%N)
log=$work/output/output.yaml
[ -f "$log" ] || log=$work/lava-run.log
results=$(grep -c '"lvl": "results"' "$log" || true)
lava_own=$(grep '"lvl": "results"' "$log" | grep -c '"definition": "lava"' || true)
printf 'lava-local.sh: lava-run exit %s in %.1f s; %s results (%s of them LAVA'"'"'s own)\n' \
    "$status" "$(echo "$end - $start" | bc)" "$results" "$lava_own"
if [ "$status" -ne 0 ]; then
    grep -E '"lvl": "(error|exception)"' "$log" | tail -5 >&2 || true
    echo "lava-local.sh: the job failed; its log: $log" >&2
    exit 1
fi
# One LAVA result per test and one for the baseline, besides LAVA's own.
tests=$(grep -vc '^#' "$tree/suite/catalogue.tsv")
ours=$((results - lava_own))
if [ "$ours" -ne $((tests + 1)) ]; then
    echo "lava-local.sh: $ours posixrt results in the job, expected $((tests + 1)) ($tests tests and the baseline case)" >&2
    exit 1
fi
"$convert" "$log" --device "$device" --json "$work/report.json" --baseline "$baseline"
grep -q 'TEST_CASE_ID=posixrt-baseline RESULT=pass' "$log" ||
    { echo "lava-local.sh: the job's baseline case did not pass" >&2; exit 1; }
# The converted run goes into a matrix like any other run (exit 1: verdicts
# other than PASS, with no baseline given to the matrix).
merged=0
"$host_tree/tools/posixrt/posixrt" matrix --from "$work/report.json" --markdown "$work/matrix.md" \
    >/dev/null || merged=$?
[ "$merged" -le 1 ] || { echo "lava-local.sh: posixrt matrix --from $work/report.json failed" >&2; exit 1; }
echo "lava-local.sh: $ours LAVA results, the run report $work/report.json and its matrix $work/matrix.md"
