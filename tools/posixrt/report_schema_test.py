#!/usr/bin/env python3
"""Every JSON report the runner writes holds to docs/report.schema.json.

Reports are made from the fake tree of misbehaving programs (hangs, crashes,
floods, stops, leaks, invalid UTF-8), in every shape a run can take: a whole
run, repeated runs, an interrupted run, a matrix and a matrix rewritten from
its JSON; the fixture matrix and any report given after the tree are checked
too. The schema itself is checked as a schema, and a few deliberately broken
reports must be refused, so a schema that accepts anything cannot pass.

usage: report_schema_test.py POSIXRT SCHEMA FAKE_TREE [REPORT.json ...]
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed (scripts/setup.sh tools)")
    sys.exit(77)


def main():
    posixrt, schema_path, tree = sys.argv[1:4]
    with open(schema_path) as f:
        schema = json.load(f)
    cls = jsonschema.validators.validator_for(schema)
    cls.check_schema(schema)
    validator = cls(schema)
    failures = []

    def check(label, doc):
        errors = sorted(validator.iter_errors(doc), key=lambda e: list(e.absolute_path))
        for e in errors[:5]:
            failures.append(f"{label}: at {'/'.join(map(str, e.absolute_path))}: {e.message}")
        return not errors

    def load(path):
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    with tempfile.TemporaryDirectory(prefix="posixrt-schema-") as tmp:
        base = ["--tree", tree, "--no-record-durations", "--output-cap", "4096"]
        common = base + ["--timeout", "2"]
        runs = {
            "whole run": ["run"] + common,
            "repeated": ["run"] + common + ["--repeat", "2", "fake/1-1", "fake/2-1", "mq_fake"],
        }
        made = []
        for label, args in runs.items():
            out = os.path.join(tmp, label.replace(" ", "-") + ".json")
            p = subprocess.run([posixrt] + args + ["--json", out], capture_output=True, timeout=120)
            if p.returncode not in (0, 1) or not os.path.exists(out):
                failures.append(f"{label}: exit {p.returncode}: {p.stderr.decode(errors='replace')}")
                continue
            made.append((label, out))

        # Interrupted while a program hangs: NOTRUN records and "interrupted".
        out = os.path.join(tmp, "interrupted.json")
        p = subprocess.Popen([posixrt, "run"] + base + ["--timeout", "30", "--json", out],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        p.send_signal(signal.SIGTERM)
        p.wait(timeout=60)
        if os.path.exists(out):
            made.append(("interrupted", out))
            if load(out).get("interrupted") is None:
                failures.append("interrupted: the report does not say it was interrupted")
        else:
            failures.append(f"interrupted: no report (exit {p.returncode})")

        matrix = os.path.join(tmp, "matrix.json")
        p = subprocess.run([posixrt, "matrix", "--tree", tree, "--no-record-durations",
                            "--timeout", "2", "--output-cap", "4096", "--json", matrix],
                           capture_output=True, timeout=120)
        if os.path.exists(matrix):
            made.append(("matrix", matrix))
            again = os.path.join(tmp, "matrix-again.json")
            subprocess.run([posixrt, "matrix", "--from", matrix, "--json", again],
                           capture_output=True, timeout=60)
            made.append(("matrix from its JSON", again)) if os.path.exists(again) else \
                failures.append("matrix --from wrote no JSON")
        else:
            failures.append(f"matrix: no report (exit {p.returncode}): {p.stderr.decode(errors='replace')}")

        for path in sys.argv[4:]:
            made.append((os.path.basename(path), path))
        checked = 0
        for label, path in made:
            doc = load(path)
            check(label, doc)
            checked += 1

        # The schema must refuse what is not a report.
        whole = load(os.path.join(tmp, "whole-run.json")) if os.path.exists(
            os.path.join(tmp, "whole-run.json")) else None
        if whole and whole["records"]:
            broken = {
                "unknown verdict": lambda d: d["records"][0].update(verdict="PASSED"),
                "missing field": lambda d: d["records"][0].pop("reason"),
                "extra field": lambda d: d.update(surprise=1),
                "wrong format": lambda d: d.update(format="posixrt-run-2"),
                "negative seconds": lambda d: d["records"][0].update(seconds=-1),
                "bad test id": lambda d: d["records"][0].update(id="no-slash"),
            }
            for label, breaking in broken.items():
                doc = json.loads(json.dumps(whole))
                breaking(doc)
                if validator.is_valid(doc):
                    failures.append(f"the schema accepts a report with {label}")

    for f in failures:
        print("FAIL", f)
    print(f"{checked} reports checked against {schema_path}; {len(failures)} problems")
    return 1 if failures or checked < 5 else 0


if __name__ == "__main__":
    sys.exit(main())
