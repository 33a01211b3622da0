#include "matrix.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "json.h"
#include "reports.h"
#include "spawn.h"

namespace posixrt {

bool Cell::unexpected() const {
  return present && has_expected && record.verdict != Verdict::NotRun && record.verdict != expected;
}

bool MatrixRow::differs() const {
  const Cell* first = nullptr;
  for (const auto& c : cells) {
    if (!c.present) continue;
    if (first && c.record.verdict != first->record.verdict) return true;
    if (!first) first = &c;
  }
  return false;
}

bool MatrixRow::all_pass() const {
  for (const auto& c : cells)
    if (c.present && c.record.verdict != Verdict::Pass) return false;
  return true;
}

TargetCounts count_target(const Matrix& m, std::size_t t) {
  TargetCounts n;
  for (const auto& row : m.rows) {
    const Cell& c = row.cells[t];
    if (!c.present) continue;
    ++n.runs;
    for (std::size_t k = 0; k < kVerdictOrder.size(); ++k)
      if (c.record.verdict == kVerdictOrder[k]) ++n.verdicts[k];
    if (c.unexpected()) ++n.unexpected;
  }
  return n;
}

Longest longest_test(const Matrix& m) {
  Longest l;
  for (const auto& row : m.rows)
    for (std::size_t t = 0; t < row.cells.size(); ++t) {
      const Cell& c = row.cells[t];
      if (c.present && c.record.seconds > l.seconds) l = {c.record.seconds, row.id, m.targets[t].name};
    }
  return l;
}

Matrix build_matrix(std::vector<MatrixTarget> targets,
                    const std::vector<std::vector<Record>>& records,
                    const std::vector<const Baseline*>& baselines) {
  Matrix m;
  m.targets = std::move(targets);
  std::map<std::string, MatrixRow> rows;
  for (std::size_t t = 0; t < m.targets.size(); ++t) {
    for (const Record& r : records[t]) {
      MatrixRow& row = rows[r.id];
      if (row.cells.empty()) {
        row.id = r.id;
        row.cells.resize(m.targets.size());
      }
      if (row.interface.empty()) row.interface = r.interface;
      if (row.subsystem.empty()) row.subsystem = r.subsystem;
      if (row.assertion.empty()) row.assertion = r.assertion;
      Cell& c = row.cells[t];
      c.present = true;
      c.record = r;
      if (t < baselines.size() && baselines[t]) {
        c.has_expected = true;
        c.expected = baselines[t]->expect(r.id);
        auto it = baselines[t]->reasons.find(r.id);
        if (it != baselines[t]->reasons.end()) c.expected_reason = it->second;
      }
    }
  }
  for (auto& [id, row] : rows) m.rows.push_back(std::move(row));
  return m;
}

namespace {

std::string cell_json(const Cell& c) {
  if (!c.present) return "null";
  std::string o = "{" + record_outcome_json(c.record, false);
  o += ", \"expected\": " + (c.has_expected ? json_string(verdict_name(c.expected)) : "null");
  o += ", \"expected_reason\": " + json_string(c.expected_reason);
  return o + "}";
}

double number_of(const JsonValue& v, const std::string& key) {
  const JsonValue* x = v.get(key);
  return x && x->kind == JsonValue::Number ? x->number : 0;
}

bool flag_of(const JsonValue& v, const std::string& key) {
  const JsonValue* x = v.get(key);
  return x && x->kind == JsonValue::Bool && x->boolean;
}

}  // namespace

std::string matrix_json(const Matrix& m) {
  std::string o = "{\n";
  o += "  \"format\": \"posixrt-matrix-1\",\n";
  o += "  \"host\": " + json_string(m.host) + ",\n";
  o += "  \"started\": " + json_string(m.started) + ",\n";
  o += "  \"seconds\": " + json_seconds(m.seconds) + ",\n";
  o += "  \"interrupted\": " +
       (m.interrupt_signal ? json_string(signal_name(m.interrupt_signal)) : "null") + ",\n";
  o += "  \"targets\": [";
  for (std::size_t t = 0; t < m.targets.size(); ++t) {
    const MatrixTarget& x = m.targets[t];
    o += t ? ",\n    {" : "\n    {";
    o += "\"name\": " + json_string(x.name) + ", \"libc\": " + json_string(x.libc) +
         ", \"emulator\": " + json_string(x.emulator) + ", \"tree\": " + json_string(x.tree) +
         ", \"baseline\": " + json_string(x.baseline) + ", \"seconds\": " + json_seconds(x.seconds) + "}";
  }
  o += m.targets.empty() ? "],\n" : "\n  ],\n";
  o += "  \"tests\": [";
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const MatrixRow& row = m.rows[i];
    o += i ? ",\n    {" : "\n    {";
    o += "\"id\": " + json_string(row.id) + ", \"interface\": " + json_string(row.interface) +
         ", \"subsystem\": " + json_string(row.subsystem) +
         ", \"assertion\": " + json_string(row.assertion) + ", \"cells\": [";
    for (std::size_t t = 0; t < row.cells.size(); ++t) {
      o += t ? ",\n      " : "\n      ";
      o += cell_json(row.cells[t]);
    }
    o += "]}";
  }
  o += m.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return o;
}

bool parse_matrix_json(const std::string& text, Matrix* out, std::string* error) {
  JsonValue doc;
  std::string why;
  if (!parse_json(text, &doc, &why)) {
    *error = "not JSON: " + why;
    return false;
  }
  if (doc.text("format") != "posixrt-matrix-1") {
    *error = "not a posixrt matrix (\"format\" is not \"posixrt-matrix-1\")";
    return false;
  }
  const JsonValue* targets = doc.get("targets");
  const JsonValue* tests = doc.get("tests");
  if (!targets || targets->kind != JsonValue::Array || !tests || tests->kind != JsonValue::Array) {
    *error = "a matrix needs a \"targets\" and a \"tests\" array";
    return false;
  }
  Matrix m;
  m.host = doc.text("host");
  m.started = doc.text("started");
  m.seconds = number_of(doc, "seconds");
  for (const auto& t : targets->array)
    m.targets.push_back({t.text("name"), t.text("libc"), t.text("emulator"), t.text("tree"),
                         t.text("baseline"), number_of(t, "seconds")});
  for (const auto& t : tests->array) {
    MatrixRow row;
    row.id = t.text("id");
    row.interface = t.text("interface");
    row.subsystem = t.text("subsystem");
    row.assertion = t.text("assertion");
    const JsonValue* cells = t.get("cells");
    if (row.id.empty() || !cells || cells->kind != JsonValue::Array ||
        cells->array.size() != m.targets.size()) {
      *error = "test " + (row.id.empty() ? std::string("without an id") : row.id) +
               ": needs one cell per target";
      return false;
    }
    for (const auto& c : cells->array) {
      Cell cell;
      if (c.kind == JsonValue::Object) {
        cell.present = true;
        Record& r = cell.record;
        r.id = row.id;
        r.interface = row.interface;
        r.subsystem = row.subsystem;
        r.assertion = row.assertion;
        if (c.text("verdict") == "NOTRUN") {
          r.verdict = Verdict::NotRun;
        } else if (!parse_verdict(c.text("verdict"), &r.verdict)) {
          *error = "test " + row.id + ": '" + c.text("verdict") + "' is not a verdict";
          return false;
        }
        r.reason = c.text("reason");
        const JsonValue* status = c.get("exit_status");
        r.exit_status = status && status->kind == JsonValue::Number ? static_cast<int>(status->number) : -1;
        r.signal = static_cast<int>(number_of(c, "signal_number"));
        r.seconds = number_of(c, "seconds");
        r.out = c.text("stdout");
        r.err = c.text("stderr");
        r.out_truncated = flag_of(c, "stdout_truncated");
        r.err_truncated = flag_of(c, "stderr_truncated");
        if (const JsonValue* leaks = c.get("leaks"); leaks && leaks->kind == JsonValue::Array)
          for (const auto& q : leaks->array) r.leaks.push_back(q.string);
        if (!c.text("expected").empty()) {
          cell.has_expected = parse_verdict(c.text("expected"), &cell.expected);
          cell.expected_reason = c.text("expected_reason");
        }
      }
      row.cells.push_back(std::move(cell));
    }
    m.rows.push_back(std::move(row));
  }
  std::sort(m.rows.begin(), m.rows.end(),
            [](const MatrixRow& a, const MatrixRow& b) { return a.id < b.id; });
  *out = std::move(m);
  return true;
}

std::string matrix_summary_text(const Matrix& m) {
  std::size_t runs = 0, width = 6;
  for (std::size_t t = 0; t < m.targets.size(); ++t) {
    runs += count_target(m, t).runs;
    width = std::max(width, m.targets[t].name.size());
  }
  char line[256];
  std::string o;
  snprintf(line, sizeof line, "matrix: %zu tests on %zu targets, %zu runs in %.2f s\n", m.rows.size(),
           m.targets.size(), runs, m.seconds);
  o += line;
  snprintf(line, sizeof line, "  %-*s %-6s %5s %5s %10s %11s %6s %8s %9s\n", static_cast<int>(width),
           "target", "libc", "PASS", "FAIL", "UNRESOLVED", "UNSUPPORTED", "NOTRUN", "seconds",
           "unexpected");
  o += line;
  for (std::size_t t = 0; t < m.targets.size(); ++t) {
    TargetCounts n = count_target(m, t);
    std::string unexpected = m.targets[t].baseline.empty() ? "-" : std::to_string(n.unexpected);
    snprintf(line, sizeof line, "  %-*s %-6s %5d %5d %10d %11d %6d %8.2f %9s\n",
             static_cast<int>(width), m.targets[t].name.c_str(), m.targets[t].libc.c_str(),
             n.verdicts[0], n.verdicts[1], n.verdicts[2], n.verdicts[3], n.verdicts[4],
             m.targets[t].seconds, unexpected.c_str());
    o += line;
  }
  int differing = 0;
  for (const auto& row : m.rows) differing += row.differs();
  o += std::to_string(differing) + " of " + std::to_string(m.rows.size()) +
       " tests differ between targets\n";
  for (const auto& row : m.rows)
    for (std::size_t t = 0; t < row.cells.size(); ++t) {
      const Cell& c = row.cells[t];
      if (!c.unexpected()) continue;
      o += "not as the baseline: " + m.targets[t].name + " " + row.id + " expected " +
           verdict_name(c.expected) + ", got " + verdict_name(c.record.verdict) +
           (c.record.reason.empty() ? "" : " (" + c.record.reason + ")") + "\n";
    }
  Longest l = longest_test(m);
  if (l.seconds > 0) {
    snprintf(line, sizeof line,
             "longest single test: %.2f s (%s on %s); matrix wall time / longest test = %.2f\n",
             l.seconds, l.id.c_str(), l.target.c_str(), m.seconds / l.seconds);
    o += line;
  }
  return o;
}

}  // namespace posixrt
