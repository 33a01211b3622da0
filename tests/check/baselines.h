// Holding every baseline to the expected records it must agree with. A
// baseline names every program of the catalogue once; its verdict for a
// program is the one that program's record for that target gives (looked up
// as the record check looks it up), and a verdict other than PASS carries
// the reason after '#'. So a baseline can neither drift from the records nor
// hide a difference without saying why.
#pragma once

#include <string>
#include <vector>

#include "expected_index.h"
#include "target_table.h"

namespace posixrt::check {

struct BaselineInputs {
  const std::vector<TargetRow>* targets;   // the table of targets
  const ExpectedIndex* records;            // every record
  std::vector<std::string> catalogue_ids;  // in catalogue order
  std::string source_dir;                  // record paths are shown relative to it
};

// The problems of one baseline file, one line each (empty: it agrees).
std::vector<std::string> baseline_problems(const std::string& path, const std::string& text,
                                           const BaselineInputs&);

// Runs the check on every *.baseline of dir (sorted), printing each problem
// and a summary line; the exit status (0: no problems, 1: problems, 2: the
// inputs cannot be read).
int check_baselines(const std::string& dir, const std::string& tests_dir);

}  // namespace posixrt::check
