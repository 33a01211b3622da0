#include "compare.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "json.h"
#include "verdict.h"

namespace posixrt {

namespace {

struct Side {
  std::string label;  // target (libc), or the file name
  std::map<std::string, std::string> verdicts;
};

constexpr std::array<Verdict, 6> kVerdicts = {Verdict::Pass,       Verdict::Fail,
                                              Verdict::Unresolved, Verdict::Unsupported,
                                              Verdict::NotRun,     Verdict::Missing};

// Verdicts in the order a run's summary lists them.
int rank(const std::string& verdict) {
  for (int i = 0; i < static_cast<int>(kVerdicts.size()); ++i)
    if (verdict == verdict_name(kVerdicts[i])) return i;
  return static_cast<int>(kVerdicts.size());
}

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
  if (doc.kind != JsonValue::Object || !doc.get("format"))
    return fail(name + ": not a posixrt run report (no \"format\")");
  if (doc.text("format") != "posixrt-run-1")
    return fail(name + ": format '" + doc.text("format") +
                "' is not posixrt-run-1 (a report of posixrt run --json)");
  if (!records || records->kind != JsonValue::Array)
    return fail(name + ": not a posixrt report (no \"records\" array)");
  Side side;
  side.label = doc.text("target");
  if (!doc.text("libc").empty()) side.label += " (" + doc.text("libc") + ")";
  if (side.label.empty()) side.label = name;
  std::map<std::string, std::set<std::string, Before>> seen;
  for (const auto& r : records->array) {
    std::string id = r.text("id"), verdict = r.text("verdict");
    if (id.empty() || verdict.empty())
      return fail(name + ": a record without \"id\" or \"verdict\"");
    if (rank(verdict) == static_cast<int>(kVerdicts.size()))
      return fail(name + ": test " + id + ": '" + verdict +
                  "' is not a verdict (PASS, FAIL, UNRESOLVED, UNSUPPORTED, NOTRUN, MISSING)");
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
  if (a.label == b.label) {
    a.label = a_name;
    b.label = b_name;
  }
  std::vector<std::array<std::string, 3>> rows;
  std::size_t both = 0;
  for (const auto& [id, va] : a.verdicts) {
    auto in_b = b.verdicts.find(id);
    if (in_b == b.verdicts.end()) {
      ++c.only_a;
      continue;
    }
    ++both;
    if (va != in_b->second) rows.push_back({id, va, in_b->second});
  }
  c.only_b = static_cast<int>(b.verdicts.size() - both);
  c.differing = static_cast<int>(rows.size());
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
  auto tests = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " test" : " tests"); };
  c.table += std::to_string(rows.size()) + " of " + tests(both) + " in both reports differ";
  if (c.only_a || c.only_b)
    c.table += "; not compared: " + tests(static_cast<std::size_t>(c.only_a)) + " only in " +
               a.label + ", " + tests(static_cast<std::size_t>(c.only_b)) + " only in " + b.label;
  c.table += "\n";
  return c;
}

}  // namespace posixrt
