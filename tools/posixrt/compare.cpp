/*
 * Compares two JSON run reports test by test. load reduces each report's records to one verdict
 * string per id, joining the differing verdicts of repeated runs with "/". compare_reports takes
 * the union of ids from both reports and keeps those whose strings differ. It lays them out as an
 * aligned table followed by a count line. An error in either report ends the comparison before any
 * table is built.
 */
#include "compare.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "json.h"

namespace posixrt {

namespace {

struct Side {
  std::string label;  // target (libc), or the file name
  std::map<std::string, std::string> verdicts;
};

// Verdicts in the order a run's summary lists them; anything else after.
int rank(const std::string& verdict) {
  static const char* const order[] = {"PASS", "FAIL", "UNRESOLVED", "UNSUPPORTED", "NOTRUN"};
  for (int i = 0; i < 5; ++i)
    if (verdict == order[i]) return i;
  return 5;
}

// Orders each id's set of verdicts: runs of FAIL then PASS give "PASS/FAIL", and three PASS runs
// collapse to "PASS".
struct Before {
  bool operator()(const std::string& a, const std::string& b) const {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
  }
};

Expected<Side> load(const std::string& text, const std::string& name) {
  Expected<JsonValue> parsed = parse_json(text);
  if (!parsed) return fail(name + ": not a JSON report: " + parsed.error());
  const JsonValue& doc = *parsed;
  const JsonValue* records = doc.get("records");
  if (!records || records->kind != JsonValue::Array)
    return fail(name + ": not a posixrt report (no \"records\" array)");
  Side side;
  // The label is the target, with the libc in parentheses after it, and falls back to the file
  // name when both are empty.
  side.label = doc.text("target");
  if (!doc.text("libc").empty()) side.label += " (" + doc.text("libc") + ")";
  if (side.label.empty()) side.label = name;
  std::map<std::string, std::set<std::string, Before>> seen;
  for (const auto& r : records->array) {
    std::string id = r.text("id"), verdict = r.text("verdict");
    // One record without an id or a verdict rejects the whole report.
    if (id.empty() || verdict.empty()) return fail(name + ": a record without \"id\" or \"verdict\"");
    seen[id].insert(verdict);
  }
  // With repeated runs, a test whose runs disagree is shown with each verdict
  // once, in one order whatever order the runs came in.
  for (const auto& [id, set] : seen) {
    std::string& v = side.verdicts[id];
    for (const auto& verdict : set) v += (v.empty() ? "" : "/") + verdict;
  }
  return side;
}

}  // namespace

Expected<Comparison> compare_reports(const std::string& a_text, const std::string& a_name,
                                     const std::string& b_text, const std::string& b_name) {
  Expected<Side> a_side = load(a_text, a_name);
  if (!a_side) return fail(a_side.error());
  Expected<Side> b_side = load(b_text, b_name);
  if (!b_side) return fail(b_side.error());
  Side &a = *a_side, &b = *b_side;
  Comparison c;
  // Equal labels, such as two reports from one target, are replaced by the file names so the two
  // columns can be told apart.
  if (a.label == b.label) {
    a.label = a_name;
    b.label = b_name;
  }
  std::set<std::string> ids;
  for (const auto& [id, v] : a.verdicts) ids.insert(id);
  for (const auto& [id, v] : b.verdicts) ids.insert(id);
  std::vector<std::array<std::string, 3>> rows;
  for (const auto& id : ids) {
    // An id missing from one report shows "-" there; ids with the same string in both are left
    // out.
    std::string va = a.verdicts.count(id) ? a.verdicts[id] : "-";
    std::string vb = b.verdicts.count(id) ? b.verdicts[id] : "-";
    if (va != vb) rows.push_back({id, va, vb});
  }
  c.differing = static_cast<int>(rows.size());
  // w0 starts at 7, the width of "test id", and w1 covers a's label and a's values. pad relies on
  // each string being no wider than these maxima; the last column is not padded.
  std::size_t w0 = 7, w1 = a.label.size();
  for (const auto& r : rows) {
    w0 = std::max(w0, r[0].size());
    w1 = std::max(w1, r[1].size());
  }
  auto pad = [](const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); };
  if (!rows.empty()) {
    c.table += pad("test id", w0) + "  " + pad(a.label, w1) + "  " + b.label + "\n";
    for (const auto& r : rows) c.table += pad(r[0], w0) + "  " + pad(r[1], w1) + "  " + r[2] + "\n";
  }
  // The count line is always written, even with no rows: "0 of 12 tests differ".
  c.table += std::to_string(rows.size()) + " of " + std::to_string(ids.size()) +
             " tests differ (\"-\": not in that run)\n";
  return c;
}

}  // namespace posixrt
