#!/usr/bin/env python3
"""The HTML matrix report, as a browser renders it.

usage: report_browser.py POSIXRT FIXTURE.json

Writes the report of a matrix fixture with `posixrt matrix --from`, loads it
in headless Chromium with filters set through the page's URL fragment, and
checks the rendered DOM: which rows each filter leaves (the page opens on the
differences), the count the page shows, the detail of a cell with the
program's exact output, and that the open panel leaves every column in view.
The rows each filter must leave are worked out here from the fixture itself.

Then the fixture given the facts a matrix groups its columns by (library
release, ABI, a booted kernel) and a booted column: each view of where one
dimension disagrees leaves the rows worked out here, the option says how
many, and a cell opened by its column's name is the one marked although the
columns are shown in another order than they ran in.

Then the same fixture made hostile, as a report from an untrusted machine
could be (markup, script, attribute breakouts, javascript: URLs and a huge
output in every string it has): the page must still work under its
Content-Security-Policy and show every such string as inert text.
Exits 77 (a skip for CTest) when Chromium is not installed.
"""
import base64
import copy
import hashlib
import html.parser
import json
import re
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
        self.tags = {}           # tag -> how many
        self.attrs = set()       # every attribute name seen
        self.body = {}           # attributes of <body>
        self.row_heads = {}      # test id -> text of its <th>
        self.rows = {}           # test id -> hidden?
        self.ready = False
        self.shown = ""
        self.detail_hidden = None
        self.detail_pres = []    # texts of <pre> inside the detail panel
        self.detail_text = []
        self.selected = []       # data-t of cells marked selected, with their row
        self.view_options = {}   # value -> text of the options of the view choice
        self._stack = []         # open elements: (tag, role)
        self._row = None
        self._select = None
        self._option = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        role = None
        self.tags[tag] = self.tags.get(tag, 0) + 1
        self.attrs.update(a)
        if tag == "body":
            self.body = a
        if tag == "body" and a.get("data-ready") == "1":
            self.ready = True
        if tag == "tr" and "data-id" in a:
            self._row = a["data-id"]
            self.rows[self._row] = "hidden" in a
        if tag == "th" and self._row is not None and self._row not in self.row_heads:
            role = "row-head"
            self.row_heads[self._row] = ""
        if tag == "td" and "selected" in (a.get("class") or "").split():
            self.selected.append((self._row, a.get("data-t")))
        if tag == "span" and a.get("id") == "shown":
            role = "shown"
        if tag == "select":
            self._select = a.get("id")
        if tag == "option" and self._select == "view":
            self._option = a.get("value", "")
            self.view_options[self._option] = ""
        if tag == "aside" and a.get("id") == "detail":
            self.detail_hidden = "hidden" in a
            role = "detail"
        if tag == "pre" and self._inside("detail"):
            role = "pre"
            self.detail_pres.append("")
        if tag not in ("br", "input", "meta", "option"):
            self._stack.append((tag, role))

    def handle_endtag(self, tag):
        if tag == "option":
            self._option = None
        if tag == "select":
            self._select = None
        while self._stack:
            open_tag, _ = self._stack.pop()
            if open_tag == tag:
                break

    def _inside(self, role):
        return any(r == role for _, r in self._stack)

    def handle_data(self, data):
        if self._option is not None:
            self.view_options[self._option] += data
        if self._inside("row-head"):
            self.row_heads[self._row] += data
        if self._inside("shown"):
            self.shown += data
        if self._inside("pre"):
            self.detail_pres[-1] += data
        if self._inside("detail"):
            self.detail_text.append(data)


def render(chromium, page, fragment, profile_root):
    profile = tempfile.mkdtemp(dir=profile_root)
    url = "file://" + urllib.parse.quote(page) + ("#" + fragment if fragment else "")
    done = subprocess.run([chromium, *CHROMIUM_FLAGS, "--window-size=1000,800",
                           "--user-data-dir=" + profile, "--dump-dom", url],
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

    # A test not run is no difference.
    differing = {i for i, t in tests.items()
                 if len(set(v for v in verdicts(t) if v != "NOTRUN")) > 1}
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
            ("opens on the differences", "", differing),
            ("no filter", "all", set(tests)),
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

        expect("page: a hint that cells open", "Click a verdict" in open(page).read(), True)

        # The panel open on a narrow window: after scrolling right, the last
        # column is clear of it. Measured by a script the test adds, allowed
        # by adding its hash to the page's own policy.
        measure = ("(function () { window.scrollTo(document.documentElement.scrollWidth, 0);"
                   " var area = document.getElementById('matrix-area'); area.scrollLeft = area.scrollWidth;"
                   " var th = document.querySelector('#matrix thead th:last-child').getBoundingClientRect();"
                   " var panel = document.getElementById('detail').getBoundingClientRect();"
                   " document.body.dataset.layout = Math.round(th.right) + ' ' + Math.round(panel.left);"
                   " })();")
        digest = base64.b64encode(hashlib.sha256(measure.encode()).digest()).decode()
        text = open(page, encoding="utf-8").read()
        text = re.sub(r"script-src ('[^']*')", lambda m: f"script-src {m.group(1)} 'sha256-{digest}'", text, 1)
        measured = os.path.join(work, "measured.html")
        with open(measured, "w", encoding="utf-8") as f:
            f.write(text.replace("</body>", f"<script>{measure}</script>\n</body>"))
        dom = render(chromium, measured, f"cell={urllib.parse.quote(test_id, safe='')}@{targets[-1]}", work)
        layout = dom.body.get("data-layout", "")
        if not re.fullmatch(r"-?\d+ -?\d+", layout):
            failures.append(f"layout: not measured ({layout!r})")
        else:
            right, left = map(int, layout.split())
            if right > left:
                failures.append(f"layout: last column ends at {right}px, under the panel from {left}px")

        failures += views(chromium, posixrt, doc, work)
        failures += hostile(chromium, posixrt, doc, work)
        for f in failures:
            print(f)
        print(f"{len(cases) + 9} pages rendered, {len(failures)} problems")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


# The facts of the fixture's columns by name, and a booted column added.
FACTS = {"host": ("2.36", "amd64", False), "arm-musl": ("1.2.3", "armhf", False),
         "i386-glibc": ("2.36", "i386", False), "arm-musl-linux": ("1.2.3", "armhf", True)}


def disagreeing(doc, view):
    """The test ids where the view's dimension disagrees, from the definition."""
    t = doc["targets"]

    def compared(a, b):
        if t[a]["libc"] != t[b]["libc"]:
            return False
        same = {k: t[a][k] == t[b][k] for k in ("version", "abi", "booted")}
        if view == "kernel":
            return same["version"] and same["abi"] and (t[a]["booted"] or t[b]["booted"])
        if view == "release":
            return same["abi"] and same["booted"] and not same["version"]
        return same["version"] and same["booted"] and not same["abi"]

    def ran(c):
        return c is not None and c["verdict"] != "NOTRUN"

    ids = set()
    for test in doc["tests"]:
        cells = test["cells"]
        for a in range(len(cells)):
            for b in range(a + 1, len(cells)):
                if ran(cells[a]) and ran(cells[b]) and cells[a]["verdict"] != cells[b]["verdict"] \
                        and compared(a, b):
                    ids.add(test["id"])
    return ids


def views(chromium, posixrt, doc, work):
    """The views of where one dimension disagrees, on the fixture with facts."""
    problems = []
    grouped = copy.deepcopy(doc)
    # A booted kernel first, as a matrix runs it: it shows last of its group.
    booted = copy.deepcopy(grouped["targets"][1])
    booted["name"] = "arm-musl-linux"
    grouped["targets"].insert(0, booted)
    for test in grouped["tests"]:
        cell = copy.deepcopy(test["cells"][1])
        # The booted kernel passes what user mode fails.
        if cell and cell["verdict"] == "FAIL":
            cell["verdict"], cell["exit_status"], cell["reason"] = "PASS", 0, ""
        test["cells"].insert(0, cell)
    for target in grouped["targets"]:
        target["version"], target["abi"], target["booted"] = FACTS[target["name"]]
    wanted = {v: disagreeing(grouped, v) for v in ("kernel", "release", "abi")}
    # The fixture tells the views apart: two leave different rows, one has no columns.
    assert wanted["kernel"] and wanted["abi"] and wanted["kernel"] != wanted["abi"]
    assert not wanted["release"]
    fixture = os.path.join(work, "grouped.json")
    with open(fixture, "w", encoding="utf-8") as f:
        json.dump(grouped, f)
    page = os.path.join(work, "grouped.html")
    made = subprocess.run([posixrt, "matrix", "--from", fixture, "--html", page],
                          capture_output=True, text=True)
    if not os.path.exists(page):
        return [f"views: posixrt wrote no report (status {made.returncode}): {made.stderr}"]
    total = len(grouped["tests"])
    sched = {t["id"] for t in grouped["tests"] if t["subsystem"] == "sched"}
    for fragment, rows in (("view=kernel", wanted["kernel"]), ("view=abi", wanted["abi"]),
                           ("view=abi&subsystem=sched", wanted["abi"] & sched),
                           ("view=release", {t["id"] for t in grouped["tests"]})):
        dom = render(chromium, page, fragment, work)
        shown = {i for i, hidden in dom.rows.items() if not hidden}
        if not dom.ready:
            problems.append(f"views #{fragment}: the script did not run")
        if shown != rows:
            problems.append(f"views #{fragment}: rows left {sorted(shown)}, wanted {sorted(rows)}")
        if dom.shown != f"{len(rows)} of {total} tests shown":
            problems.append(f"views #{fragment}: count shown {dom.shown!r}")
    # Each view that applies says how many rows it leaves; one without columns is not offered.
    options = dom.view_options
    for view in ("kernel", "abi"):
        if not options.get(view, "").endswith(f" ({len(wanted[view])})"):
            problems.append(f"views: option {view} says {options.get(view)!r}, not {len(wanted[view])} rows")
    if "release" in options:
        problems.append("views: a release view is offered with one release of each library")
    # Opened by name, the booted column's cell is marked: index 0, shown last of its group.
    test_id = sorted(wanted["kernel"])[0]
    dom = render(chromium, page, f"cell={urllib.parse.quote(test_id, safe='')}@arm-musl-linux", work)
    if dom.selected != [(test_id, "0")]:
        problems.append(f"views: cell of arm-musl-linux marked as {dom.selected}")
    text = "".join(dom.detail_text)
    if f"{test_id} on arm-musl-linux" not in text or "in a booted kernel" not in text:
        problems.append(f"views: detail of the booted column: {text[:200]!r}")
    return problems


PAYLOADS = [
    "<script>document.body.setAttribute('data-pwned','script')</script>",
    "\"><img src=x onerror=\"document.body.setAttribute('data-pwned','img')\">",
    "'><svg onload=document.body.setAttribute('data-pwned','svg')>",
    "javascript:document.body.setAttribute('data-pwned','url')",
    "</textarea></script><!-- <a href=\"javascript:alert(1)\">x</a>",
    "<iframe srcdoc=\"&lt;script&gt;parent.document.body.dataset.pwned=1&lt;/script&gt;\"></iframe>",
]


def hostile(chromium, posixrt, doc, work):
    """Every string of the report hostile; the page must show them as text."""
    problems = []
    bad = copy.deepcopy(doc)
    n = 0

    def payload():
        nonlocal n
        n += 1
        return PAYLOADS[n % len(PAYLOADS)] + f" #{n}"

    bad["host"] = payload()
    bad["started"] = payload()
    for t in bad["targets"]:
        t["libc"], t["emulator"], t["tree"], t["baseline"] = payload(), payload(), payload(), payload()
    bad["targets"][1]["name"] = "arm\"><script>document.body.dataset.pwned='name'</script>"
    evil_id = "x/\"'><script>document.body.setAttribute('data-pwned','id')"
    huge = ("<script>document.body.dataset.pwned='huge'</script>" * 40000)[:2_000_000]
    for test in bad["tests"]:
        test["assertion"], test["subsystem"] = payload(), payload()
        for c in test["cells"]:
            if c is None:
                continue
            c["reason"], c["stderr"], c["expected_reason"] = payload(), payload(), payload()
            c["stdout"] = payload()
            c["leaks"] = [payload()]
    evil = bad["tests"][0]
    evil["id"] = evil_id
    evil["cells"][0]["stdout"] = huge
    evil["cells"][0]["expected"] = evil["cells"][0]["verdict"]
    bad["tests"].sort(key=lambda t: t["id"])
    fixture = os.path.join(work, "hostile.json")
    with open(fixture, "w", encoding="utf-8") as f:
        json.dump(bad, f)
    page = os.path.join(work, "hostile.html")
    made = subprocess.run([posixrt, "matrix", "--from", fixture, "--html", page],
                          capture_output=True, text=True)
    if not os.path.exists(page):
        return [f"hostile: posixrt wrote no report (status {made.returncode}): {made.stderr}"]
    source = open(page, encoding="utf-8").read()
    policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', source)
    if not policy or "unsafe-inline" in policy.group(1) or "script-src 'sha256-" not in policy.group(1):
        problems.append(f"hostile: policy is not strict: {policy and policy.group(1)!r}")
    for fragment in ("all", f"all&cell={urllib.parse.quote(evil_id, safe='')}@host"):
        dom = render(chromium, page, fragment, work)
        what = f"hostile #{fragment[:12]}"
        if not dom.ready:
            problems.append(f"{what}: the page's own script did not run under its policy")
        if "data-pwned" in dom.body:
            problems.append(f"{what}: injected markup ran ({dom.body['data-pwned']})")
        for tag in ("img", "svg", "iframe", "a", "textarea"):
            if dom.tags.get(tag):
                problems.append(f"{what}: a <{tag}> element from the report")
        if dom.tags.get("script") != 2:
            problems.append(f"{what}: {dom.tags.get('script')} script elements, not 2")
        for attr in ("onerror", "onload", "href", "srcdoc", "src"):
            if attr in dom.attrs:
                problems.append(f"{what}: attribute {attr} from the report")
        if dom.row_heads.get(evil_id) != evil_id:
            problems.append(f"{what}: the hostile id is not shown as text: {dom.row_heads.get(evil_id)!r}")
        if set(dom.rows) != {t["id"] for t in bad["tests"]}:
            problems.append(f"{what}: rows {sorted(dom.rows)}")
    # The last render has the cell with the huge output open.
    if not dom.detail_pres or dom.detail_pres[0] != huge:
        problems.append(f"hostile: the huge output is not shown whole as text "
                        f"({len(dom.detail_pres[0]) if dom.detail_pres else 0} of {len(huge)} chars)")
    text = "".join(dom.detail_text)
    cell = evil["cells"][0]
    for part in (cell["reason"], cell["expected_reason"], evil["assertion"], cell["leaks"][0]):
        if part not in text:
            problems.append(f"hostile: detail lacks {part[:40]!r} as text")
    return problems


if __name__ == "__main__":
    sys.exit(main(sys.argv))
