/*
 * Decides which pairs of matrix columns each view holds against each other, and whether a test row
 * has such a pair that both ran and gave different verdicts. compares is the pair rule that the
 * other functions build on. disagrees pairs row.cells[i] with m.targets[i], so a row's cells must
 * follow the matrix's column order.
 */
#include "matrix_views.h"

namespace posixrt {

const char* view_name(View v) {
  switch (v) {
    case View::Kernel:
      return "kernel";
    case View::Release:
      return "release";
    case View::Abi:
      return "abi";
  }
  return "";
}

const char* view_label(View v) {
  switch (v) {
    case View::Kernel:
      return "kernels disagree";
    case View::Release:
      return "releases of one library disagree";
    case View::Abi:
      return "architectures of one library disagree";
  }
  return "";
}

bool compares(View v, const MatrixTarget& a, const MatrixTarget& b) {
  if (a.libc.empty() || a.libc != b.libc) return false;
  for (const MatrixTarget* x : {&a, &b})
    if (x->version.empty() || x->abi.empty()) return false;
  switch (v) {
    case View::Kernel:
      // Two user-mode columns that are alike in everything are not held against each other here,
      // but two booted ones are.
      return a.version == b.version && a.abi == b.abi && (a.booted || b.booted);
    case View::Release:
      return a.abi == b.abi && a.booted == b.booted && a.version != b.version;
    case View::Abi:
      return a.version == b.version && a.booted == b.booted && a.abi != b.abi;
  }
  return false;
}

bool view_applies(const Matrix& m, View v) {
  // Starting b past a visits each unordered pair once, and compares is symmetric, so the order of
  // a and b does not matter.
  for (std::size_t a = 0; a < m.targets.size(); ++a)
    for (std::size_t b = a + 1; b < m.targets.size(); ++b)
      if (compares(v, m.targets[a], m.targets[b])) return true;
  return false;
}

bool disagrees(const Matrix& m, const MatrixRow& row, View v) {
  for (std::size_t a = 0; a < row.cells.size(); ++a) {
    // A cell that did not run is never one side of a pair. In "PPNFFPPPP" column 2 is skipped, and
    // the two booted columns agree.
    if (!row.cells[a].ran()) continue;
    for (std::size_t b = a + 1; b < row.cells.size(); ++b)
      if (row.cells[b].ran() && row.cells[a].record.verdict != row.cells[b].record.verdict &&
          compares(v, m.targets[a], m.targets[b]))
        return true;
  }
  return false;
}

std::size_t count_disagreeing(const Matrix& m, View v) {
  std::size_t n = 0;
  // Each row adds 0 or 1.
  for (const MatrixRow& row : m.rows) n += disagrees(m, row, v);
  return n;
}

}  // namespace posixrt
