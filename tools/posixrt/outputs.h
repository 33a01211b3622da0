// The reports a command was asked for, run's and matrix's alike: where each
// goes is checked before anything runs, so that a long run does not end in an
// error about where to put its results, and each is written after the run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

struct Output {
  std::string option;      // "--json": names the destination in complaints about it
  std::string path;        // "" = not asked for
  bool directory = false;  // a directory of files (--log-dir) rather than one file
  // Writes the report to path; called after the run, only when asked for.
  std::function<Status(const std::string& path)> write;
};

// The first destination that cannot be used, as "posixrt COMMAND: OPTION
// PATH: why".
Status check_outputs(const std::string& command, const std::vector<Output>&);

// Writes every output asked for, in order, whether or not the ones before
// it could be written. Each failure goes to say as one line,
// "<prefix>cannot write report PATH: why" ("cannot write log" for a
// directory). Returns whether all were written.
bool write_outputs(const std::vector<Output>&, const std::string& prefix,
                   const std::function<void(const std::string& line)>& say);

}  // namespace posixrt
