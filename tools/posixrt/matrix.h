// The same tests on several targets side by side: tests down, targets
// across, each cell one program run. Built from the records of a run, or read
// back from its JSON form (report_matrix_json.h).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "baseline.h"
#include "error.h"
#include "record.h"

namespace posixrt {

struct MatrixTarget {
  std::string name, libc;
  std::string emulator;  // the command words joined by blanks; "" = native
  std::string tree;
  std::string baseline;     // the file the cells were held to; "" = none
  double seconds = 0;       // from the start of the matrix to the end of its last test
  std::string kernel = "";  // uname -srm where its programs ran
  // What the columns are grouped and compared by; "" = not known (a matrix
  // of older trees or of run reports).
  std::string version = "";  // of the C library
  std::string abi = "";      // Debian architecture of the programs
  bool booted = false;       // ran under a kernel of its own, not as a process here
};

struct Cell {
  bool present = false;  // the target's tree has this test
  Record record;
  bool has_expected = false;  // a baseline was given for the target
  Verdict expected = Verdict::Pass;
  std::string expected_reason;
  // Differs from the baseline (a test that was not run differs from none).
  bool unexpected() const;
  bool ran() const { return present && record.verdict != Verdict::NotRun; }
};

struct MatrixRow {
  std::string id, interface, subsystem, assertion;
  std::vector<Cell> cells;  // one per target, in the targets' order
  // The targets that ran the test do not all give one verdict (a cell not
  // run, as in an interrupted matrix, is no difference).
  bool differs() const;
  bool all_pass() const;  // every present cell is a PASS
};

struct Matrix {
  std::string host, started;
  double seconds = 0;  // wall time of the whole matrix
  int interrupt_signal = 0;
  std::vector<MatrixTarget> targets;
  std::vector<MatrixRow> rows;  // sorted by test id
};

constexpr std::array<Verdict, 6> kVerdictOrder = {Verdict::Pass,       Verdict::Fail,
                                                  Verdict::Unresolved, Verdict::Unsupported,
                                                  Verdict::NotRun,     Verdict::Missing};

// The verdicts a report of m shows a column for: the first five always,
// MISSING only when some cell has it (a complete tree's report keeps its
// shape).
std::vector<Verdict> shown_verdicts(const Matrix& m);

// "1 test", "2 tests": n and the noun, plural unless n is 1.
std::string counted(std::size_t n, const std::string& noun);

struct TargetCounts {
  std::array<int, 6> verdicts{};  // in kVerdictOrder
  int unexpected = 0;             // cells that differ from the baseline
  int runs = 0;
};
TargetCounts count_target(const Matrix&, std::size_t target);

struct Longest {
  double seconds = 0;
  std::string id, target;
};
Longest longest_test(const Matrix&);

// Cells of the matrix that were not run (NOTRUN): an interrupted matrix says
// how many.
std::size_t cells_not_run(const Matrix&);

// The rows of m the selectors choose (as run and list choose tests: ids,
// globs, interfaces); none choose all. Error: a selector that chooses no
// row, with the closest ids.
Expected<Matrix> select_rows(Matrix m, const std::vector<std::string>& selectors);

// records[t] are the records of targets[t] (one run each); baselines[t] may
// be null. The catalogue facts come from the records.
Matrix build_matrix(std::vector<MatrixTarget> targets,
                    const std::vector<std::vector<Record>>& records,
                    const std::vector<const Baseline*>& baselines);

}  // namespace posixrt
