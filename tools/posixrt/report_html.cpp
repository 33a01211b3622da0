/*
 * Renders a matrix as one self-contained HTML page: a summary per target, a filter form, the
 * test-by-target verdict table, an empty detail panel, the matrix's JSON, and a script that
 * filters rows and fills the panel from that JSON. Columns are laid out in column_order, but each
 * cell keeps its matrix index in data-t, which the script uses to find its target in the JSON.
 * Report text goes through esc and the JSON through script_safe. The style and script are allowed
 * by their hashes in the page's content security policy.
 */
#include "report_html.h"

#include <cstdio>
#include <set>

#include "json.h"
#include "matrix_columns.h"
#include "matrix_views.h"
#include "report_matrix_json.h"
#include "sha256.h"
#include "spawn.h"

namespace posixrt {

namespace {

// The text is passed through valid_utf8 first. The five characters are then replaced with
// entities, so the result can go into element content and into single- or double-quoted attribute
// values.
std::string esc(const std::string& raw) {
  std::string s = valid_utf8(raw), o;
  for (char c : s) {
    switch (c) {
      case '&':
        o += "&amp;";
        break;
      case '<':
        o += "&lt;";
        break;
      case '>':
        o += "&gt;";
        break;
      case '"':
        o += "&quot;";
        break;
      case '\'':
        o += "&#39;";
        break;
      default:
        o += c;
    }
  }
  return o;
}

// JSON inside a script element: no "<" at all, so that no "</script>" or
// "<!--" in a program's output can end or change the element.
std::string script_safe(const std::string& json) {
  std::string o;
  for (char c : json) {
    if (c == '<')
      o += "\\u003c";
    else
      o += c;
  }
  return o;
}

// Formats v with the given number of decimals; for example fixed(12, 1) is "12.0".
std::string fixed(double v, int digits) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// The page's whole stylesheet. The same constant is inlined and hashed for the security policy, so
// any edit to it stays allowed. The .v-NAME classes must match the names verdict_name returns. The
// script changes how things look only through classes and the hidden attribute, never through
// inline styles.
const char kStyle[] = R"(
body { font: 14px/1.4 system-ui, sans-serif; margin: 1.5em; color: #1d1d1f; }
h1 { font-size: 1.4em; margin: 0 0 .2em; }
.meta { color: #555; margin: 0 0 1em; }
table { border-collapse: collapse; }
th, td { padding: 2px 8px; border: 1px solid #d0d0d0; }
thead { position: sticky; top: 0; z-index: 1; }
thead th { background: #f3f3f3; }
#matrix thead tr.groups th { text-align: center; }
#summary td.n { text-align: right; font-variant-numeric: tabular-nums; }
#filters { margin: 1em 0; display: flex; gap: 1.5em; align-items: center; flex-wrap: wrap; }
#matrix tbody th { text-align: left; font-weight: normal; font-family: ui-monospace, monospace; white-space: nowrap; }
#matrix td.sub { color: #555; }
#matrix td.v { text-align: center; cursor: pointer; font-size: 12px; font-weight: 600; min-width: 7em; }
#matrix td.v:hover, #matrix td.v:focus { box-shadow: inset 0 0 0 2px #2962ff; }
.hint { color: #555; margin: 0 0 .5em; }
#matrix tr.differs th { font-weight: 700; }
.v-PASS { background: #d6f0d8; color: #1b5e20; }
.v-FAIL { background: #f7c8c8; color: #8e1414; }
.v-UNRESOLVED { background: #fde0a8; color: #7a4a00; }
.v-UNSUPPORTED { background: #dbe2ea; color: #34495e; }
.v-NOTRUN { background: #eeeeee; color: #777; }
.v-MISSING { background: #e6d5f2; color: #4a148c; }
.v-ABSENT { background: #fff; color: #aaa; }
td.unexpected, .legend .unexpected { outline: 3px solid #1d1d1f; outline-offset: -3px; }
td.selected { box-shadow: inset 0 0 0 3px #2962ff; }
/* The panel takes the right of the window and the page gives way to it:
   however wide the matrix, its last column can be scrolled clear of it. */
body.detail-open { margin-right: calc(min(40em, 45vw) + 2.5em); }
body.detail-open #matrix-area { overflow-x: auto; }
#detail { position: fixed; right: 1em; top: 1em; bottom: 1em; width: min(40em, 45vw); overflow: auto; box-sizing: border-box;
  background: #fff; border: 1px solid #999; box-shadow: 0 4px 24px rgba(0,0,0,.25); padding: 1em; }
#detail pre { background: #f6f6f6; border: 1px solid #ddd; padding: .5em; white-space: pre-wrap; word-break: break-all; }
#detail dl { display: grid; grid-template-columns: max-content 1fr; gap: .2em 1em; }
#detail dt { color: #555; }
#detail dd { margin: 0; }
#detail button { float: right; }
.legend span { padding: 1px 6px; margin-right: .3em; }
.interrupted { background: #fde0a8; padding: .3em .6em; }
)";

// On load, the script reads the filters and an open cell from the address hash. If the hash is
// empty and some row differs, "only differences" starts checked. It then hides every row that
// fails any filter, and reopens the cell named "id@target". Every change rewrites the hash with
// replaceState, writing "all" when nothing is set so that a reload does not fall back to the
// differences default. A hashchange clears every control before reading the new hash. The n-th
// table row is read as data.tests[n]. Test ids are split from target names at the last '@'. Once
// done, the script sets body data-ready.
const char kScript[] = R"(
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('matrix-data').textContent);
  var rows = Array.prototype.slice.call(document.querySelectorAll('#matrix tbody tr'));
  var onlyDiff = document.getElementById('only-differences');
  var onlyNonPass = document.getElementById('only-non-pass');
  var subsystem = document.getElementById('subsystem');
  var view = document.getElementById('view');
  var shown = document.getElementById('shown');
  var detail = document.getElementById('detail');
  var selected = null;
  var anyDiff = rows.some(function (row) { return row.dataset.differs === '1'; });

  document.getElementById('filters').addEventListener('submit', function (e) { e.preventDefault(); });

  // With no state in the address, the page opens on the differences.
  function readHash() {
    var cell = null;
    if (location.hash.replace(/^#/, '') === '' && anyDiff) onlyDiff.checked = true;
    location.hash.replace(/^#/, '').split('&').forEach(function (part) {
      if (!part) return;
      var eq = part.indexOf('=');
      var key = decodeURIComponent(eq < 0 ? part : part.slice(0, eq));
      var value = eq < 0 ? '' : decodeURIComponent(part.slice(eq + 1));
      if (key === 'differences') onlyDiff.checked = true;
      if (key === 'non-pass') onlyNonPass.checked = true;
      if (key === 'subsystem') subsystem.value = value;
      if (key === 'view') view.value = value;
      if (key === 'cell') cell = value;
    });
    // A view this matrix has no columns for shows every row.
    if (view.selectedIndex < 0) view.value = '';
    return cell;
  }

  function writeHash() {
    var parts = [];
    if (onlyDiff.checked) parts.push('differences');
    if (onlyNonPass.checked) parts.push('non-pass');
    if (subsystem.value) parts.push('subsystem=' + encodeURIComponent(subsystem.value));
    if (view.value) parts.push('view=' + encodeURIComponent(view.value));
    if (selected) parts.push('cell=' + encodeURIComponent(selected));
    if (!parts.length && anyDiff) parts.push('all');
    history.replaceState(null, '', parts.length ? '#' + parts.join('&') : location.pathname);
  }

  function apply() {
    var count = 0;
    rows.forEach(function (row) {
      var show = (!onlyDiff.checked || row.dataset.differs === '1') &&
                 (!onlyNonPass.checked || row.dataset.nonPass === '1') &&
                 (!subsystem.value || row.dataset.subsystem === subsystem.value) &&
                 (!view.value || row.dataset.disagree.split(' ').indexOf(view.value) >= 0);
      row.hidden = !show;
      if (show) count++;
    });
    shown.textContent = count + ' of ' + rows.length + ' tests shown';
    writeHash();
  }

  function add(dl, term, text) {
    var dt = document.createElement('dt');
    dt.textContent = term;
    var dd = document.createElement('dd');
    dd.textContent = text;
    dl.appendChild(dt);
    dl.appendChild(dd);
  }

  function stream(title, text, cut) {
    var h = document.createElement('h3');
    h.textContent = title + (cut ? ' (cut at the output cap)' : '');
    var pre = document.createElement('pre');
    pre.className = 'output';
    pre.textContent = text;
    var frag = document.createDocumentFragment();
    frag.appendChild(h);
    if (text === '') {
      var p = document.createElement('p');
      p.textContent = '(empty)';
      frag.appendChild(p);
    } else {
      frag.appendChild(pre);
      if (text[text.length - 1] !== '\n') {
        var note = document.createElement('p');
        note.textContent = '(no newline at the end)';
        frag.appendChild(note);
      }
    }
    return frag;
  }

  function showCell(rowIndex, t) {
    var test = data.tests[rowIndex], target = data.targets[t], c = test.cells[t];
    var old = document.querySelector('td.selected');
    if (old) old.classList.remove('selected');
    var td = rows[rowIndex].querySelector('td[data-t="' + t + '"]');
    if (td) td.classList.add('selected');
    selected = test.id + '@' + target.name;
    detail.textContent = '';
    var close = document.createElement('button');
    close.textContent = 'close';
    close.onclick = function () { hideCell(); };
    detail.appendChild(close);
    var h = document.createElement('h2');
    h.textContent = test.id + ' on ' + target.name;
    detail.appendChild(h);
    var p = document.createElement('p');
    p.textContent = test.assertion;
    detail.appendChild(p);
    var dl = document.createElement('dl');
    if (!c) {
      add(dl, 'verdict', 'not in this target\'s tree');
    } else {
      add(dl, 'verdict', c.verdict + (c.reason ? ' (' + c.reason + ')' : ''));
      add(dl, 'exit status', c.exit_status === null ? '-' : String(c.exit_status));
      if (c.signal) add(dl, 'signal', c.signal + ' (' + c.signal_number + ')');
      add(dl, 'duration', c.seconds.toFixed(3) + ' s');
      if (c.expected) add(dl, 'baseline', c.expected + (c.expected_reason ? ': ' + c.expected_reason : ''));
      if (c.leaks.length) add(dl, 'message queues left', c.leaks.join(', '));
    }
    add(dl, 'target', target.name + ' (' + target.libc + (target.version ? ' ' + target.version : '') +
        (target.abi ? ', ' + target.abi : '') +
        (target.booted ? ', in a booted kernel' : target.emulator ? ', run by ' + target.emulator : '') + ')');
    detail.appendChild(dl);
    if (c) {
      detail.appendChild(stream('standard output', c.stdout, c.stdout_truncated));
      detail.appendChild(stream('standard error', c.stderr, c.stderr_truncated));
    }
    detail.hidden = false;
    document.body.classList.add('detail-open');
    writeHash();
  }

  function hideCell() {
    var old = document.querySelector('td.selected');
    if (old) old.classList.remove('selected');
    selected = null;
    detail.hidden = true;
    document.body.classList.remove('detail-open');
    writeHash();
  }

  document.getElementById('matrix').addEventListener('click', function (e) {
    var td = e.target.closest('td[data-t]');
    if (td) showCell(rows.indexOf(td.parentNode), Number(td.dataset.t));
  });
  document.getElementById('matrix').addEventListener('keydown', function (e) {
    var td = e.target.closest('td[data-t]');
    if (td && (e.key === 'Enter' || e.key === ' ')) {
      e.preventDefault();
      showCell(rows.indexOf(td.parentNode), Number(td.dataset.t));
    }
  });
  document.addEventListener('keydown', function (e) { if (e.key === 'Escape') hideCell(); });
  [onlyDiff, onlyNonPass, subsystem, view].forEach(function (el) { el.addEventListener('change', apply); });
  window.addEventListener('hashchange', function () {
    onlyDiff.checked = onlyNonPass.checked = false;
    subsystem.value = view.value = '';
    var cell = readHash();
    apply();
    openCell(cell);
  });

  function openCell(cell) {
    if (!cell) return;
    var at = cell.lastIndexOf('@');
    var id = cell.slice(0, at), name = cell.slice(at + 1);
    var t = data.targets.findIndex(function (x) { return x.name === name; });
    var r = data.tests.findIndex(function (x) { return x.id === id; });
    if (t >= 0 && r >= 0) showCell(r, t);
  }

  var cell = readHash();
  apply();
  openCell(cell);
  document.body.dataset.ready = '1';
})();
)";

}  // namespace

// A first pass over the rows gathers the subsystem list and the counts shown in the filter labels
// before any markup is written.
std::string matrix_html(const Matrix& m) {
  std::set<std::string> subsystems;
  int differing = 0, non_pass = 0;
  for (const auto& row : m.rows) {
    subsystems.insert(row.subsystem);
    // Each row adds 1 to differing if it differs and 1 to non_pass if not all its cells pass.
    differing += row.differs();
    non_pass += !row.all_pass();
  }
  // Used for the meta line: the longest single test and how many times the whole run outlasted it.
  Longest l = longest_test(m);
  // Cells are shown in this order and name their column by its index in the
  // matrix (as the data below has them).
  const std::vector<std::size_t> order = column_order(m.targets);
  std::string o;
  o += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Everything the page needs is in this file; forbid anything else.
  // Nothing inline runs but the page's own script and style, named by
  // their hashes: markup that got into the page from a report could not run.
  o += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src '" +
       csp_hash(kStyle) + "'; script-src '" + csp_hash(kScript) +
       "'; base-uri 'none'; form-action 'none'\">\n";
  o += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // The same text serves as the title and the h1; for example "posixrt: 120 tests on 3 targets",
  // as worded by counted.
  std::string heading =
      "posixrt: " + counted(m.rows.size(), "test") + " on " + counted(m.targets.size(), "target");
  o += "<title>" + heading + "</title>\n";
  o += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  o += "<h1>" + heading + "</h1>\n";
  // The host and start time come from the run, so they are escaped like every other report text.
  o += "<p class=\"meta\">Run on " + esc(m.host) + " from " + esc(m.started) + " in " +
       fixed(m.seconds, 1) + " s";
  // A zero longest time skips this clause, which also keeps the ratio from dividing by zero. For
  // example, a 120 s run whose longest test took 30 s gives a ratio of 4.00.
  if (l.seconds > 0)
    o += "; longest single test " + fixed(l.seconds, 2) + " s (" + esc(l.id) + " on " +
         esc(l.target) + "), ratio " + fixed(m.seconds / l.seconds, 2);
  o += ".</p>\n";
  // Shown only when a signal cut the run short; the runs not made appear as NOTRUN cells.
  if (m.interrupt_signal)
    o += "<p class=\"interrupted\"><strong>Interrupted by " + esc(signal_name(m.interrupt_signal)) +
         "</strong>: " + counted(cells_not_run(m), "run") +
         " not made (NOTRUN, not counted as differences).</p>\n";
  std::vector<Verdict> shown = shown_verdicts(m);

  o += "<table id=\"summary\">\n<thead><tr><th>target</th><th>C library</th><th>ABI</th><th>runs "
       "by</th>";
  for (Verdict v : shown)
    o += "<th class=\"v-" + std::string(verdict_name(v)) + "\">" + verdict_name(v) + "</th>";
  o += "<th>not as baseline</th><th>seconds</th></tr></thead>\n<tbody>\n";
  // Summary rows follow the same column order as the matrix below.
  for (std::size_t t : order) {
    const MatrixTarget& x = m.targets[t];
    TargetCounts n = count_target(m, t);
    // A booted column is named as such even if it also has an emulator; otherwise an empty
    // emulator means native.
    std::string runs_by = x.booted             ? std::string("a booted kernel")
                          : x.emulator.empty() ? std::string("native")
                                               : esc(x.emulator);
    o += "<tr data-target=\"" + esc(x.name) + "\"><th>" + esc(x.name) + "</th><td>" +
         esc(x.version.empty() ? x.libc : x.libc + " " + x.version) + "</td><td>" + esc(x.abi) +
         "</td><td>" + runs_by + "</td>";
    for (std::size_t k = 0; k < shown.size(); ++k)
      o += "<td class=\"n\" data-verdict=\"" + std::string(verdict_name(kVerdictOrder[k])) + "\">" +
           std::to_string(n.verdicts[k]) + "</td>";
    // A target without a baseline shows "-" rather than a count of 0.
    o += "<td class=\"n\">" +
         (x.baseline.empty() ? std::string("-") : std::to_string(n.unexpected)) +
         "</td><td class=\"n\">" + fixed(x.seconds, 1) + "</td></tr>\n";
  }
  o += "</tbody>\n</table>\n";

  o += "<form id=\"filters\">\n";
  o += "<label><input type=\"checkbox\" id=\"only-differences\"> only differences (" +
       std::to_string(differing) + ")</label>\n";
  o += "<label><input type=\"checkbox\" id=\"only-non-pass\"> only non-PASS (" +
       std::to_string(non_pass) + ")</label>\n";
  o += "<label>subsystem <select id=\"subsystem\"><option value=\"\">all</option>";
  // The set is sorted and holds each subsystem once, so the options come out sorted and unique.
  // The empty "all" option comes first.
  for (const auto& s : subsystems) o += "<option value=\"" + esc(s) + "\">" + esc(s) + "</option>";
  o += "</select></label>\n";
  // Where one dimension of the columns disagrees; a view no two columns can
  // be held against each other in is not offered.
  std::string views;
  // Only views in which some two columns are held against each other get an option. Each option
  // carries the number of rows that disagree in that view.
  for (View v : kViews)
    if (view_applies(m, v))
      views += "<option value=\"" + std::string(view_name(v)) + "\">" + view_label(v) + " (" +
               std::to_string(count_disagreeing(m, v)) + ")</option>";
  // With no view offered, the select stays, but disabled, holding only "any test".
  o += "<label>where <select id=\"view\"" + std::string(views.empty() ? " disabled" : "") +
       "><option value=\"\">any test</option>" + views + "</select></label>\n";
  // Starts with every row counted. The script rewrites this text each time it applies the filters.
  o += "<span id=\"shown\">" + std::to_string(m.rows.size()) + " of " +
       std::to_string(m.rows.size()) + " tests shown</span>\n";
  o += "<span class=\"legend\">";
  for (Verdict v : shown)
    o += "<span class=\"v-" + std::string(verdict_name(v)) + "\">" + verdict_name(v) + "</span>";
  o += "<span class=\"unexpected\">not as baseline</span></span>\n";
  o += "</form>\n";
  o += "<p class=\"hint\">Click a verdict (or focus it and press Enter) to see how the program "
       "ended and its output.</p>\n";

  o += "<div id=\"matrix-area\">\n<table id=\"matrix\">\n<thead><tr class=\"groups\"><th "
       "colspan=\"2\"></th>";
  // A header row of groups spans the columns in the given order, after two blank cells above the
  // test and subsystem columns.
  for (const ColumnGroup& g : column_groups(m.targets, order))
    o += "<th colspan=\"" + std::to_string(g.columns) + "\">" + esc(g.label) + "</th>";
  o += "</tr>\n<tr><th>test</th><th>subsystem</th>";
  for (std::size_t t : order) {
    const MatrixTarget& x = m.targets[t];
    // The ABI is shown if known, otherwise the library name.
    std::string facts = x.abi.empty() ? x.libc : x.abi;
    if (x.booted) facts += ", booted";
    o += "<th>" + esc(x.name) + "<br><small>" + esc(facts) + "</small><br><small>" + esc(x.kernel) +
         "</small></th>";
  }
  o += "</tr></thead>\n<tbody>\n";
  for (const auto& row : m.rows) {
    std::string disagree;
    // A space-separated list such as "kernel abi", which the script splits and matches against the
    // view select's value.
    for (View v : kViews)
      if (disagrees(m, row, v))
        disagree += (disagree.empty() ? "" : " ") + std::string(view_name(v));
    // The script filters on these data attributes. The differs class only bolds the row's name.
    o += "<tr data-id=\"" + esc(row.id) + "\" data-subsystem=\"" + esc(row.subsystem) +
         "\" data-differs=\"" + (row.differs() ? "1" : "0") + "\" data-non-pass=\"" +
         (row.all_pass() ? "0" : "1") + "\" data-disagree=\"" + disagree + "\"" +
         (row.differs() ? " class=\"differs\"" : "") + ">";
    o += "<th title=\"" + esc(row.assertion) + "\">" + esc(row.id) + "</th><td class=\"sub\">" +
         esc(row.subsystem) + "</td>";
    for (std::size_t t : order) {
      const Cell& c = row.cells[t];
      // An absent cell still gets data-t and a tab stop, so clicking it opens the panel, which
      // then says the test is not in this target's tree.
      if (!c.present) {
        o += "<td class=\"v v-ABSENT\" tabindex=\"0\" data-t=\"" + std::to_string(t) +
             "\" title=\"not in this tree\">-</td>";
        continue;
      }
      std::string v = verdict_name(c.record.verdict);
      // For example "exit status 1, 0.012 s; baseline expects PASS".
      std::string title = how_it_ended(c.record) + ", " + fixed(c.record.seconds, 3) + " s";
      if (c.unexpected()) title += "; baseline expects " + std::string(verdict_name(c.expected));
      // The v-VERDICT class picks the colour from kStyle, and the unexpected class adds the dark
      // outline.
      o += "<td class=\"v v-" + v + (c.unexpected() ? " unexpected" : "") +
           "\" tabindex=\"0\" data-t=\"" + std::to_string(t) + "\" data-verdict=\"" + v +
           "\" title=\"" + esc(title) + "\">" + v + "</td>";
    }
    o += "</tr>\n";
  }
  o += "</tbody>\n</table>\n</div>\n";
  // Filled and shown by the script when a cell is chosen.
  o += "<aside id=\"detail\" hidden></aside>\n";
  // The script pairs each table row with data.tests at the same position and reads targets by the
  // cell's data-t. The JSON must therefore follow the order of m.rows and m.targets.
  o += "<script type=\"application/json\" id=\"matrix-data\">" + script_safe(matrix_json(m)) +
       "</script>\n";
  // The script comes after all the markup, because it looks up its elements as soon as it runs.
  o += "<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
  return o;
}

}  // namespace posixrt
