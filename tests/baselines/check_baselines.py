#!/usr/bin/env python3
"""Holds every baseline to the expected records it must agree with.

usage: check_baselines.py SOURCE-DIR [TARGET.baseline ...]

A baseline names every program of the catalogue once. Its verdict for a
program is the one that program's record for that target gives (the
per-target record, else the per-library one, else the common one), and a
verdict other than PASS carries the reason after '#'. So a baseline can
neither drift from the records nor hide a difference without saying why.
"""
import os
import sys

LIBC = {"host": "glibc", "host-musl": "musl", "arm-musl": "musl",
        "arm-glibc": "glibc", "i386-glibc": "glibc"}
VERDICT_OF_EXIT = {"0": "PASS", "1": "FAIL", "2": "UNRESOLVED", "4": "UNSUPPORTED"}


def catalogue_ids(source):
    ids = []
    with open(os.path.join(source, "suite", "catalogue.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            ids.append(line.split("\t", 1)[0])
    return ids


def record_for(source, target, test_id):
    base = os.path.join(source, "tests", "expected", test_id)
    for path in (f"{base}.{target}.rec", f"{base}.{LIBC[target]}.rec", f"{base}.rec"):
        if os.path.exists(path):
            return path
    return None


def record_verdict(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("exit:"):
                code = line.split(":", 1)[1].strip()
                return VERDICT_OF_EXIT.get(code, f"exit {code}")
            if line.startswith("signal:") or line.startswith("stopped:"):
                return "FAIL"
    return None


def check(source, path):
    """Returns the problems of one baseline, one line each."""
    target = os.path.basename(path)[: -len(".baseline")]
    if target not in LIBC:
        return [f"{path}: '{target}' is not a target ({', '.join(sorted(LIBC))})"]
    problems = []
    seen = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            body, hashmark, reason = line.partition("#")
            words = body.split()
            if not words:
                continue
            where = f"{path}:{number}"
            if len(words) != 2:
                problems.append(f"{where}: expected 'TEST-ID VERDICT'")
                continue
            test_id, verdict = words
            if test_id in seen:
                problems.append(f"{where}: second line for {test_id} (first on line {seen[test_id]})")
                continue
            seen[test_id] = number
            if verdict != "PASS" and not reason.strip():
                problems.append(f"{where}: {test_id} {verdict} has no reason after '#'")
            record = record_for(source, target, test_id)
            if record is None:
                problems.append(f"{where}: {test_id} has no expected record")
                continue
            wanted = record_verdict(record)
            if verdict != wanted:
                problems.append(f"{where}: {test_id} is {verdict} here but "
                                f"{os.path.relpath(record, source)} gives {wanted}")
    ids = catalogue_ids(source)
    for test_id in ids:
        if test_id not in seen:
            problems.append(f"{path}: no line for {test_id}")
    for test_id in seen:
        if test_id not in ids:
            problems.append(f"{path}:{seen[test_id]}: {test_id} is not in the catalogue")
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    source = argv[1]
    paths = argv[2:]
    if not paths:
        folder = os.path.join(source, "tests", "baselines")
        paths = sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".baseline"))
    problems = []
    for path in paths:
        problems += check(source, path)
    for p in problems:
        print(p)
    print(f"{len(paths)} baselines, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
