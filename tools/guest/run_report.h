// A run's JSON report read back: how the matrix takes in the run a booted
// guest made, whose records came back as a file.
#pragma once

#include <string>
#include <vector>

#include "error.h"
#include "record.h"

namespace posixrt {

struct RunReport {
  RunInfo info;
  std::vector<Record> records;
};

// Reads what json_report wrote. Error: what is wrong ("not JSON: ...",
// "record 3: 'PAS' is not a verdict").
Expected<RunReport> parse_run_report(const std::string& text);

}  // namespace posixrt
