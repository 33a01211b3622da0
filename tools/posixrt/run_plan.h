// What a run would do without doing it (--dry-run), and which tests an
// earlier report says to run again (--rerun).
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "error.h"
#include "execute.h"

namespace posixrt {

struct PlannedJob {
  std::string target;
  std::string id;
  int run;
  double expected_seconds;
};

// The jobs of trees in the order the run would start them.
std::vector<PlannedJob> planned_jobs(const std::vector<ExecTree>& trees, int repeat);

// One line per job, then a count: what --dry-run prints. with_target names
// each job's target (a matrix).
std::string plan_text(const std::vector<PlannedJob>&, bool with_target);

// The ids of the tests with a record other than PASS in the run report
// text. Error: not a run report, or one of a target other than target
// (one line, without the file's name).
Expected<std::vector<std::string>> tests_to_rerun(const std::string& report_text,
                                                  const std::string& target);

}  // namespace posixrt
