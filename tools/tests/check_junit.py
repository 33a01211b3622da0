#!/usr/bin/env python3
"""Checks that a file is JUnit XML of the shape CI systems ingest.

Well-formed XML; <testsuites> holding <testsuite> elements whose tests,
failures, errors and skipped counts agree with their <testcase> children;
every testcase named, classed and timed, with at most one outcome element.
Prints what is wrong and exits 1, or exits 0.
"""
import sys
import xml.etree.ElementTree as ET

def main(path):
    problems = []
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        print(f"{path}: not well-formed XML: {e}")
        return 1
    if root.tag != "testsuites":
        problems.append(f"root element is <{root.tag}>, not <testsuites>")
    totals = {"tests": 0, "failures": 0, "errors": 0, "skipped": 0}
    for suite in root:
        if suite.tag != "testsuite":
            problems.append(f"<{suite.tag}> inside <testsuites>")
            continue
        counted = {"tests": 0, "failures": 0, "errors": 0, "skipped": 0}
        for case in suite.iter("testcase"):
            counted["tests"] += 1
            for attr in ("name", "classname", "time"):
                if not case.get(attr):
                    problems.append(f"testcase without {attr}")
            try:
                float(case.get("time", "x"))
            except ValueError:
                problems.append(f"testcase {case.get('name')}: time is not a number")
            outcomes = [c.tag for c in case if c.tag in ("failure", "error", "skipped")]
            if len(outcomes) > 1:
                problems.append(f"testcase {case.get('name')}: several outcomes {outcomes}")
            for c in case:
                if c.tag not in ("properties", "failure", "error", "skipped", "system-out",
                                 "system-err"):
                    problems.append(f"testcase {case.get('name')}: unexpected <{c.tag}>")
            for tag, key in (("failure", "failures"), ("error", "errors"), ("skipped", "skipped")):
                if tag in outcomes:
                    counted[key] += 1
        for key, value in counted.items():
            if suite.get(key) != str(value):
                problems.append(f"testsuite {key}={suite.get(key)} but {value} counted")
            totals[key] += value
    for key, value in totals.items():
        if root.get(key) is not None and root.get(key) != str(value):
            problems.append(f"testsuites {key}={root.get(key)} but {value} counted")
    for p in problems:
        print(f"{path}: {p}")
    return 1 if problems else 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
