// The same tests on several targets side by side: tests down, targets
// across, each cell one program run. Built from the records of a run, or read
// back from its JSON form (report_matrix_json.h).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "baseline.h"
#include "record.h"

namespace posixrt {

struct MatrixTarget {
  std::string name, libc;
  std::string emulator;  // the command words joined by blanks; "" = native
  std::string tree;
  std::string baseline;  // the file the cells were held to; "" = none
  double seconds = 0;    // from the start of the matrix to the end of its last test
};

struct Cell {
  bool present = false;  // the target's tree has this test
  Record record;
  bool has_expected = false;  // a baseline was given for the target
  Verdict expected = Verdict::Pass;
  std::string expected_reason;
  // Differs from the baseline (a test that was not run differs from none).
  bool unexpected() const;
};

struct MatrixRow {
  std::string id, interface, subsystem, assertion;
  std::vector<Cell> cells;  // one per target, in the targets' order
  // The targets that have the test do not all give one verdict.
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

constexpr std::array<Verdict, 5> kVerdictOrder = {Verdict::Pass, Verdict::Fail, Verdict::Unresolved,
                                                  Verdict::Unsupported, Verdict::NotRun};

struct TargetCounts {
  std::array<int, 5> verdicts{};  // in kVerdictOrder
  int unexpected = 0;             // cells that differ from the baseline
  int runs = 0;
};
TargetCounts count_target(const Matrix&, std::size_t target);

struct Longest {
  double seconds = 0;
  std::string id, target;
};
Longest longest_test(const Matrix&);

// records[t] are the records of targets[t] (one run each); baselines[t] may
// be null. The catalogue facts come from the records.
Matrix build_matrix(std::vector<MatrixTarget> targets,
                    const std::vector<std::vector<Record>>& records,
                    const std::vector<const Baseline*>& baselines);

}  // namespace posixrt
