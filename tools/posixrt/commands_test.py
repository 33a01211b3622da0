#!/usr/bin/env python3
"""The runner's commands end to end on the fake tree: what the command line
promises a user (one selection for list and run, --dry-run starting nothing,
--rerun, --tap FILE, checked standard output, help and version).

usage: commands_test.py POSIXRT FAKE_TREE
"""
import json
import os
import subprocess
import sys
import tempfile

posixrt, tree = sys.argv[1:3]
failures = []


def run(*args, stdout=subprocess.PIPE):
    p = subprocess.run([posixrt, *args], stdout=stdout, stderr=subprocess.PIPE, timeout=120)
    return p.returncode, (p.stdout or b"").decode(errors="replace"), p.stderr.decode(errors="replace")


def expect(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


def listed(*args):
    status, out, err = run("list", "--tree", tree, *args)
    expect(f"list {args}", status == 0, err)
    return [line.split()[0] for line in out.splitlines()]


with tempfile.TemporaryDirectory(prefix="posixrt-commands-") as tmp:
    quick = ["--no-record-durations", "--timeout", "2"]
    # list and run choose the same tests, subsystem and exclusion included.
    for selection in (["fake"], ["fake/1-1", "fake/2-*"], ["--exclude", "fake/1*", "fake"],
                      ["--exclude", "fake", "mq_fake"]):
        ids = listed(*selection)
        report = os.path.join(tmp, "sel.json")
        status, out, err = run("run", "--tree", tree, *quick, "--json", report,
                               *selection)
        got = sorted({r["id"] for r in json.load(open(report))["records"]}) if os.path.exists(report) else []
        expect(f"run {selection} selects what list does", got == sorted(ids), f"{got} != {ids}")
        if os.path.exists(report):
            os.unlink(report)
    subsystem = sorted({line.split()[1] for line in
                        run("list", "--tree", tree)[1].splitlines()})[0]
    expect("list SUBSYSTEM", len(listed(subsystem)) > 0, subsystem)

    # --dry-run: every selected test once, in order, nothing started (the
    # hanging program would take the whole timeout).
    status, out, err = run("run", "--tree", tree, "--dry-run", "--timeout", "30", "fake/6-1", "fake/1-1")
    expect("dry run", status == 0 and out.splitlines()[-1].startswith("2 tests, 2 runs would run"),
           out + err)

    # --tap FILE: the TAP stream in the file, the console on standard output.
    tap = os.path.join(tmp, "r.tap")
    status, out, err = run("run", "--tree", tree, *quick, "--tap", tap, "fake/1-1", "fake/2-1")
    text = open(tap).read() if os.path.exists(tap) else ""
    expect("--tap FILE", status == 1 and "1..2" in text and "not ok" in text and "FAIL fake/2-1" in out,
           out + err + text)
    status, out, err = run("run", "--tree", tree, "--tap", "fake")
    expect("--tap naming tests", status == 2 and "--tap - fake" in err and not os.path.exists("fake"), err)

    # --rerun: only the tests not PASS; a report of another target refused.
    first = os.path.join(tmp, "first.json")
    run("run", "--tree", tree, *quick, "--json", first, "fake/1-1", "fake/2-1", "fake/4-1")
    again = os.path.join(tmp, "again.json")
    status, out, err = run("run", "--tree", tree, *quick, "--rerun", first, "--json", again)
    ids = sorted(r["id"] for r in json.load(open(again))["records"]) if os.path.exists(again) else []
    expect("--rerun", ids == ["fake/2-1", "fake/4-1"], f"{ids} {err}")
    other = json.load(open(first))
    other["target"] = "elsewhere"
    json.dump(other, open(first, "w"))
    status, out, err = run("run", "--tree", tree, "--rerun", first)
    expect("--rerun of another target", status == 2 and "not of fake" in err and
           len(err.splitlines()) == 1, err)

    # A failed write of standard output fails the command.
    with open("/dev/full", "w") as full:
        status, out, err = run("list", "--tree", tree, stdout=full)
    expect("list > /dev/full", status == 2 and "No space left" in err, err)
    p = subprocess.run([posixrt, "list", "--tree", tree], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, close_fds=True,
                       preexec_fn=lambda: os.close(1))
    expect("list >&-", p.returncode == 2, p.stderr.decode())

    for command in ("run", "matrix", "list", "compare", "check-catalogue"):
        status, out, err = run(command, "--help")
        expect(f"{command} --help", status == 0 and out.startswith("usage:") and "128+N" in out, err)
    status, out, err = run("--version")
    expect("--version", status == 0 and out.startswith("posixrt ") and "(commit " in out, out + err)

for f in failures:
    print("FAIL", f)
print(f"{len(failures)} problems")
sys.exit(1 if failures else 0)
