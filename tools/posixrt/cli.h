// The command line: posixrt run|matrix|list|compare|check-catalogue ...
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

struct Options {
  std::string command;  // "run", "matrix", "list", "compare", "check-catalogue", "help"
  std::string tree;     // build tree; default: the one this binary was built in
  std::vector<std::string> trees;  // matrix: every --tree, in order
  int jobs = 0;         // 0: no bound but the number of tests
  int mqueue_jobs = 2;  // message-queue tests running at once
  int start_burst = 8;  // tests in their first 50 ms at once
  double timeout = 60;
  double timeout_multiplier = 1;
  std::size_t output_cap = 1 << 20;
  int repeat = 1;
  std::string json, junit, log_dir, baseline;
  std::string html, markdown, baselines, from;  // matrix
  std::string emulator;  // run, matrix: replaces every tree's emulator command
  bool tap = false;
  bool record_durations = true;
  std::vector<std::string> operands;  // selectors, patterns, or the two reports
};

// The options args give. Error: one line naming the input and what is
// accepted, with its "posixrt COMMAND: " prefix.
Expected<Options> parse_command_line(const std::vector<std::string>& args);

// The help text; targets are the names the table of targets gives, listed as
// the trees a matrix runs by default (none: not listed).
std::string usage(const std::vector<std::string>& targets);

}  // namespace posixrt
