/*
 * Builds one matrix out of report files that were already written. Each path is read as a matrix
 * document or, if that fails, as a run report, and each text becomes a Matrix of its own. A run
 * report becomes a one-column matrix of its first-run records, while a matrix document goes
 * straight to parse_matrix_json. merge_matrices then places the parts' columns side by side and
 * unites their rows by test id. It keeps a running column offset so that, after each part, every
 * row has exactly one cell per column taken so far.
 */
#include "matrix_from.h"

#include <algorithm>
#include <limits>
#include <map>

#include "../guest/run_report.h"
#include "files.h"
#include "json.h"
#include "report_matrix_json.h"
#include "report_validate.h"

namespace posixrt {

std::string run_column_name(const RunInfo& info) {
  std::string name = info.target;
  // With target "arm-musl-linux" and host "board-7" this gives "arm-musl-linux@board-7"; an empty
  // host leaves the bare target name.
  if (!info.host.empty()) name += "@" + info.host;
  return name;
}

Expected<Matrix> matrix_of_report(const std::string& text) {
  Expected<JsonValue> doc = parse_json(text);
  if (!doc) return fail("not JSON: " + doc.error());
  // The text is parsed here only to read "format"; whichever parser is chosen below parses the
  // whole text again.
  std::string format = doc->text("format");
  if (format == "posixrt-matrix-1") return parse_matrix_json(text);
  if (format != "posixrt-run-1")
    return fail(
        "neither a matrix nor a run report (\"format\" is not \"posixrt-matrix-1\" or "
        "\"posixrt-run-1\")");
  Expected<RunReport> run = parse_run_report(text);
  if (!run) return fail(run.error());
  MatrixTarget target;
  target.name = run_column_name(run->info);
  target.libc = run->info.libc;
  target.kernel = run->info.kernel;
  target.seconds = run->info.seconds;
  // A repeated run is one column per repetition in no matrix: its first runs.
  std::vector<Record> first;
  // Records of later repetitions are dropped here. The kept ones are moved out of run->records,
  // which is not read again afterwards.
  for (Record& r : run->records)
    if (r.run == 1) first.push_back(std::move(r));
  // One column with a null baseline, so no cell in it can be unexpected. build_matrix gets no run
  // facts, which is why host, start and wall time are copied afterwards.
  Matrix m = build_matrix({target}, {first}, {nullptr});
  m.host = run->info.host;
  m.started = run->info.started;
  m.seconds = run->info.seconds;
  return m;
}

Matrix merge_matrices(const std::vector<Matrix>& parts) {
  Matrix m;
  // An empty list gives a default Matrix with no columns and no rows.
  if (parts.empty()) return m;
  m.host = parts[0].host;
  m.started = parts[0].started;
  m.interrupt_signal = parts[0].interrupt_signal;
  // Keyed by id, so the merged rows come out ordered by id rather than by first appearance.
  std::map<std::string, MatrixRow> rows;
  std::size_t before = 0;  // columns of the parts already taken
  for (const Matrix& part : parts) {
    m.seconds = std::max(m.seconds, part.seconds);
    m.targets.insert(m.targets.end(), part.targets.begin(), part.targets.end());
    std::size_t after = before + part.targets.size();
    for (const MatrixRow& row : part.rows) {
      // A test seen for the first time starts with no cells; the resize below pads it to the
      // columns of the earlier parts.
      auto [it, fresh] = rows.try_emplace(
          row.id, MatrixRow{row.id, row.interface, row.subsystem, row.assertion, {}});
      MatrixRow& merged = it->second;
      // A row first met in a part that had no assertion takes its descriptive fields from the
      // first later part that has one.
      if (!fresh && merged.assertion.empty()) {
        merged.interface = row.interface;
        merged.subsystem = row.subsystem;
        merged.assertion = row.assertion;
      }
      // Pads a row that the earlier parts lacked, for example c/1 first seen in the second part
      // with before = 1 gets one absent cell before its own. For an id repeated within one part,
      // it also cuts off the cells of the earlier copy, so the later copy wins.
      merged.cells.resize(before);
      merged.cells.insert(merged.cells.end(), row.cells.begin(), row.cells.end());
    }
    // Rows this part lacks are padded to the new width; for example a/1, taken only from the first
    // one-column part, grows from 1 to 2 cells.
    for (auto& [id, row] : rows) row.cells.resize(after);
    before = after;
  }
  for (auto& [id, row] : rows) m.rows.push_back(std::move(row));
  return m;
}

Expected<Matrix> matrix_of_reports(const std::vector<std::string>& paths) {
  std::vector<Matrix> parts;
  for (const std::string& path : paths) {
    // Possibly from another machine: read within bounds and validated first,
    // as a matrix or as the report of one run.
    Expected<std::string> text = read_report(path, ReportKind::matrix);
    if (!text) {
      Expected<std::string> run = read_report(path, ReportKind::run);
      if (!run) return fail(text.error() + "; nor a run report: " + run.error());
      text = std::move(run);
    }
    Expected<Matrix> part = matrix_of_report(*text);
    // The first bad path stops the whole read, so no partial matrix is returned; an empty path
    // list merges to an empty matrix.
    if (!part) return fail(path + ": " + part.error());
    parts.push_back(std::move(*part));
  }
  return merge_matrices(parts);
}

}  // namespace posixrt
