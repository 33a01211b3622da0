/*
 * Builds the test-by-target grid from each target's run records and answers questions about it.
 * build_matrix gathers records by id into rows that hold one cell per target, marks those cells
 * present and attaches the target's baseline expectation. count_target, longest_test and the row
 * checks read only present cells, so a target without a test adds nothing to them.
 */
#include "matrix.h"

#include <map>

#include "command_status.h"

namespace posixrt {

bool Cell::unexpected() const {
  return present && has_expected && counts_against(record.verdict, expected);
}

// Each present cell is compared with the first present cell; a row with fewer than two present
// cells never differs.
bool MatrixRow::differs() const {
  const Cell* first = nullptr;
  for (const auto& c : cells) {
    if (!c.present) continue;
    if (first && c.record.verdict != first->record.verdict) return true;
    if (!first) first = &c;
  }
  return false;
}

// A row with no present cells counts as all passing.
bool MatrixRow::all_pass() const {
  for (const auto& c : cells)
    if (c.present && c.record.verdict != Verdict::Pass) return false;
  return true;
}

// t indexes every row's cells; build_matrix sizes each row to the number of targets, so any t
// below that count is valid.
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
      // The strict comparison keeps the first of equal times, and a matrix whose times are all
      // zero yields an empty id and target.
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
      // A row gets its id and is sized on the first record for that id, so later targets can index
      // straight into it.
      if (row.cells.empty()) {
        row.id = r.id;
        row.cells.resize(m.targets.size());
      }
      // The catalogue facts come from the first target, in target order, whose record has them.
      if (row.interface.empty()) row.interface = r.interface;
      if (row.subsystem.empty()) row.subsystem = r.subsystem;
      if (row.assertion.empty()) row.assertion = r.assertion;
      Cell& c = row.cells[t];
      c.present = true;
      c.record = r;
      // baselines may be shorter than targets or may hold null; either case leaves has_expected
      // false for that column.
      if (t < baselines.size() && baselines[t]) {
        c.has_expected = true;
        c.expected = baselines[t]->expect(r.id);
        auto it = baselines[t]->reasons.find(r.id);
        if (it != baselines[t]->reasons.end()) c.expected_reason = it->second;
      }
    }
  }
  // The std::map iterates by id, which puts the rows in test-id order.
  for (auto& [id, row] : rows) m.rows.push_back(std::move(row));
  return m;
}

}  // namespace posixrt
