#!/usr/bin/env python3
"""Checks that a file is JUnit XML of the shape CI systems ingest.

Well-formed XML; <testsuites> holding <testsuite> elements whose tests,
failures, errors and skipped counts agree with their <testcase> children;
every testcase named, classed and timed, with at most one outcome element;
and valid against the Jenkins JUnit schema (junit-10.xsd beside this file,
checked with xmllint). Prints what is wrong and exits 1, or exits 0.
"""
import os
import shutil
import subprocess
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
                if c.tag not in ("failure", "error", "skipped", "system-out",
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
    xmllint = shutil.which("xmllint")
    if not xmllint:
        problems.append("xmllint is not installed (libxml2-utils): cannot check the schema")
    else:
        schema = os.path.join(os.path.dirname(os.path.abspath(__file__)), "junit-10.xsd")
        done = subprocess.run([xmllint, "--noout", "--schema", schema, path],
                              capture_output=True, text=True)
        if done.returncode != 0:
            problems.append("not valid against junit-10.xsd:\n" + done.stderr.strip())
    for p in problems:
        print(f"{path}: {p}")
    return 1 if problems else 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
