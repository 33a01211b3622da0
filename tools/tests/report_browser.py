#!/usr/bin/env python3
"""The HTML matrix report, as a browser renders it.

usage: report_browser.py POSIXRT FIXTURE.json

Writes the report of a matrix fixture with `posixrt matrix --from`, loads it
in headless Chromium with filters set through the page's URL fragment, and
checks the rendered DOM: which rows each filter leaves, the count the page
shows, and the detail of a cell with the program's exact output. The rows
each filter must leave are worked out here from the fixture itself.
Exits 77 (a skip for CTest) when Chromium is not installed.
"""
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    # Nothing the page does may reach a network.
    "--host-resolver-rules=MAP * ~NOTFOUND",
]


class Dom(html.parser.HTMLParser):
    """The parts of the rendered page the checks look at."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = {}           # test id -> hidden?
        self.ready = False
        self.shown = ""
        self.detail_hidden = None
        self.detail_pres = []    # texts of <pre> inside the detail panel
        self.detail_text = []
        self.selected = []       # data-t of cells marked selected, with their row
        self._stack = []         # open elements: (tag, role)
        self._row = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        role = None
        if tag == "body" and a.get("data-ready") == "1":
            self.ready = True
        if tag == "tr" and "data-id" in a:
            self._row = a["data-id"]
            self.rows[self._row] = "hidden" in a
        if tag == "td" and "selected" in (a.get("class") or "").split():
            self.selected.append((self._row, a.get("data-t")))
        if tag == "span" and a.get("id") == "shown":
            role = "shown"
        if tag == "aside" and a.get("id") == "detail":
            self.detail_hidden = "hidden" in a
            role = "detail"
        if tag == "pre" and self._inside("detail"):
            role = "pre"
            self.detail_pres.append("")
        if tag not in ("br", "input", "meta", "option"):
            self._stack.append((tag, role))

    def handle_endtag(self, tag):
        while self._stack:
            open_tag, _ = self._stack.pop()
            if open_tag == tag:
                break

    def _inside(self, role):
        return any(r == role for _, r in self._stack)

    def handle_data(self, data):
        if self._inside("shown"):
            self.shown += data
        if self._inside("pre"):
            self.detail_pres[-1] += data
        if self._inside("detail"):
            self.detail_text.append(data)


def render(chromium, page, fragment, profile_root):
    profile = tempfile.mkdtemp(dir=profile_root)
    url = "file://" + urllib.parse.quote(page) + ("#" + fragment if fragment else "")
    done = subprocess.run([chromium, *CHROMIUM_FLAGS, "--user-data-dir=" + profile, "--dump-dom", url],
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or "<html" not in done.stdout:
        raise SystemExit(f"chromium failed on {url} (status {done.returncode}):\n{done.stderr[-2000:]}")
    dom = Dom()
    dom.feed(done.stdout)
    return dom


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    posixrt, fixture = argv[1], argv[2]
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("chromium is not installed (scripts/setup.sh report); skipped")
        return 77
    with open(fixture, encoding="utf-8") as f:
        doc = json.load(f)
    targets = [t["name"] for t in doc["targets"]]
    tests = {t["id"]: t for t in doc["tests"]}

    def verdicts(test):
        return [c["verdict"] for c in test["cells"] if c is not None]

    differing = {i for i, t in tests.items() if len(set(verdicts(t))) > 1}
    non_pass = {i for i, t in tests.items() if any(v != "PASS" for v in verdicts(t))}
    by_subsystem = lambda s: {i for i, t in tests.items() if t["subsystem"] == s}
    # A fixture that tells the filters apart: each leaves a different, proper subset.
    assert differing and non_pass and differing != non_pass and non_pass != set(tests)
    assert differing & by_subsystem("sched") not in (set(), differing)

    work = tempfile.mkdtemp(prefix="posixrt-report-")
    try:
        page = os.path.join(work, "report.html")
        made = subprocess.run([posixrt, "matrix", "--from", fixture, "--html", page],
                              capture_output=True, text=True)
        if not os.path.exists(page):
            raise SystemExit(f"posixrt wrote no report (status {made.returncode}):\n{made.stderr}")
        failures = []

        def expect(what, got, wanted):
            if got != wanted:
                failures.append(f"{what}: got {got!r}, wanted {wanted!r}")

        def visible(dom):
            return {i for i, hidden in dom.rows.items() if not hidden}

        cases = [
            ("no filter", "", set(tests)),
            ("only differences", "differences", differing),
            ("only non-PASS", "non-pass", non_pass),
            ("subsystem sched", "subsystem=sched", by_subsystem("sched")),
            ("differences in sched", "differences&subsystem=sched", differing & by_subsystem("sched")),
        ]
        for what, fragment, wanted in cases:
            dom = render(chromium, page, fragment, work)
            expect(f"{what}: the script ran", dom.ready, True)
            expect(f"{what}: every row is in the table", set(dom.rows), set(tests))
            expect(f"{what}: rows left", visible(dom), wanted)
            expect(f"{what}: count shown", dom.shown, f"{len(wanted)} of {len(tests)} tests shown")
            expect(f"{what}: detail panel hidden", dom.detail_hidden, True)

        # One cell opened: its program's output exactly, markup included.
        test_id, t = next((i, k) for i in sorted(differing) for k, c in enumerate(tests[i]["cells"])
                          if c and c["verdict"] == "FAIL" and c["stdout"])
        cell = tests[test_id]["cells"][t]
        dom = render(chromium, page, f"differences&cell={urllib.parse.quote(test_id, safe='')}@{targets[t]}", work)
        expect("cell: rows left", visible(dom), differing)
        expect("cell: detail panel shown", dom.detail_hidden, False)
        expect("cell: cell marked", dom.selected, [(test_id, str(t))])
        expect("cell: stdout and stderr", dom.detail_pres, [cell["stdout"], cell["stderr"]])
        text = "".join(dom.detail_text)
        for part in (f"{test_id} on {targets[t]}", tests[test_id]["assertion"], cell["reason"],
                     cell["expected_reason"], "(no newline at the end)"):
            if part not in text:
                failures.append(f"cell: detail lacks {part!r}")

        for f in failures:
            print(f)
        print(f"{len(cases) + 1} pages rendered, {len(failures)} problems")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
