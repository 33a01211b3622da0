/*
 * Turns a Matrix into "posixrt-matrix-1" JSON text and reads that text back into a Matrix. The
 * Matrix holds run facts, a list of targets, and rows of per-target cells. matrix_json builds the
 * text by plain concatenation. It writes an absent cell as null and hands a present cell's outcome
 * fields to record_outcome_json. parse_matrix_json goes back through parse_json and
 * read_record_outcome, and rebuilds each cell's Record from its row's id, interface, subsystem and
 * assertion. The reader demands one cell per target in every row and returns the rows sorted by
 * id, whatever order the file had.
 */
#include "report_matrix_json.h"

#include <algorithm>
#include <optional>

#include "json.h"
#include "report_json.h"
#include "spawn.h"

namespace posixrt {

namespace {

// An absent cell is the bare literal null. A present one is an object with the record's outcome
// members first, then "expected" and "expected_reason".
std::string cell_json(const Cell& c) {
  if (!c.present) return "null";
  std::string o = "{";
  o += record_outcome_json(c.record, false);
  // "expected" is null unless has_expected is set, so the stored expected value is written only
  // when it means something. "expected_reason" is always written, even when empty.
  o += ", \"expected\": " + (c.has_expected ? json_string(verdict_name(c.expected)) : "null");
  o += ", \"expected_reason\": " + json_string(c.expected_reason);
  return o + "}";
}

}  // namespace

// Each array entry after the first is preceded by ",\n", so no trailing comma appears. An empty
// array closes on its own line, for example "targets": [],.
std::string matrix_json(const Matrix& m) {
  std::string o = "{\n";
  o += "  \"format\": \"posixrt-matrix-1\",\n";
  o += "  \"host\": " + json_string(m.host) + ",\n";
  o += "  \"started\": " + json_string(m.started) + ",\n";
  o += "  \"seconds\": " + json_seconds(m.seconds) + ",\n";
  // An interrupt_signal of 0 means the run was not interrupted and is written as null. Any other
  // value is written by name.
  o += "  \"interrupted\": " +
       (m.interrupt_signal ? json_string(signal_name(m.interrupt_signal)) : "null") + ",\n";
  o += "  \"targets\": [";
  for (std::size_t t = 0; t < m.targets.size(); ++t) {
    const MatrixTarget& x = m.targets[t];
    o += t ? ",\n    {" : "\n    {";
    o += "\"name\": " + json_string(x.name) + ", \"libc\": " + json_string(x.libc) +
         ", \"emulator\": " + json_string(x.emulator) + ", \"tree\": " + json_string(x.tree) +
         ", \"baseline\": " + json_string(x.baseline) +
         ", \"seconds\": " + json_seconds(x.seconds) + ", \"kernel\": " + json_string(x.kernel) +
         ", \"version\": " + json_string(x.version) + ", \"abi\": " + json_string(x.abi) +
         ", \"booted\": " + (x.booted ? "true" : "false") + "}";
  }
  // With no targets the bracket closes right after "[". Otherwise it closes on its own indented
  // line.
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
  // Same closing rule as for targets, and this also ends the document.
  o += m.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return o;
}

// Does no bound or schema checking of its own beyond what it needs to fill the Matrix. Missing
// text members come back as whatever doc.text yields for them.
Expected<Matrix> parse_matrix_json(const std::string& text) {
  Expected<JsonValue> parsed = parse_json(text);
  if (!parsed) return fail("not JSON: " + parsed.error());
  const JsonValue& doc = *parsed;
  // The format string is checked before any other member is read, so a run report or other JSON is
  // refused at once.
  if (doc.text("format") != "posixrt-matrix-1")
    return fail("not a posixrt matrix (\"format\" is not \"posixrt-matrix-1\")");
  const JsonValue* targets = doc.get("targets");
  const JsonValue* tests = doc.get("tests");
  if (!targets || targets->kind != JsonValue::Array || !tests || tests->kind != JsonValue::Array)
    return fail("a matrix needs a \"targets\" and a \"tests\" array");
  Matrix m;
  m.host = doc.text("host");
  m.started = doc.text("started");
  m.seconds = doc.number_at("seconds");
  // Written by name; read back to the number the name stands for.
  if (std::string by = doc.text("interrupted"); !by.empty()) {
    // Scans signal numbers 1 to 64 and keeps the first whose name matches. A name no number in
    // that range produces fails the whole parse.
    for (int sig = 1; sig < 65 && !m.interrupt_signal; ++sig)
      if (signal_name(sig) == by) m.interrupt_signal = sig;
    if (!m.interrupt_signal) return fail("\"interrupted\": '" + by + "' is not a signal name");
  }
  for (const auto& t : targets->array) {
    MatrixTarget x{t.text("name"),   t.text("libc"),     t.text("emulator"),
                   t.text("tree"),   t.text("baseline"), t.number_at("seconds"),
                   t.text("kernel"), t.text("version"),  t.text("abi")};
    // Matrices written before the facts were kept have none: not booted.
    const JsonValue* booted = t.get("booted");
    // Only a member that is present, a Bool, and true gives booted. A missing member or one of
    // another kind reads as false.
    x.booted = booted && booted->kind == JsonValue::Bool && booted->boolean;
    m.targets.push_back(std::move(x));
  }
  for (const auto& t : tests->array) {
    MatrixRow row;
    row.id = t.text("id");
    row.interface = t.text("interface");
    row.subsystem = t.text("subsystem");
    row.assertion = t.text("assertion");
    const JsonValue* cells = t.get("cells");
    // The cell count must equal the target count because cells are matched to targets by index. A
    // row without an id is refused too.
    if (row.id.empty() || !cells || cells->kind != JsonValue::Array ||
        cells->array.size() != m.targets.size())
      return fail("test " + (row.id.empty() ? std::string("without an id") : row.id) +
                  ": needs one cell per target");
    for (const auto& c : cells->array) {
      Cell cell;
      // Any cell that is not an object, null included, stays absent (present false) rather than
      // failing.
      if (c.kind == JsonValue::Object) {
        cell.present = true;
        Record& r = cell.record;
        // Cells carry only outcome members, so the record's identity fields are copied from the
        // row.
        r.id = row.id;
        r.interface = row.interface;
        r.subsystem = row.subsystem;
        r.assertion = row.assertion;
        if (Status read = read_record_outcome(c, r); !read)
          return fail("test " + row.id + ": " + read.error());
        // An "expected" name that parse_verdict does not know leaves has_expected false instead of
        // failing the parse.
        if (!c.text("expected").empty()) {
          std::optional<Verdict> expected = parse_verdict(c.text("expected"));
          cell.has_expected = expected.has_value();
          if (expected) cell.expected = *expected;
        }
        // Written whatever "expected" holds, so read the same way.
        cell.expected_reason = c.text("expected_reason");
      }
      row.cells.push_back(std::move(cell));
    }
    m.rows.push_back(std::move(row));
  }
  // Rows are returned sorted by id. std::sort is not stable, so rows sharing an id come back in no
  // fixed order.
  std::sort(m.rows.begin(), m.rows.end(),
            [](const MatrixRow& a, const MatrixRow& b) { return a.id < b.id; });
  return m;
}

}  // namespace posixrt
