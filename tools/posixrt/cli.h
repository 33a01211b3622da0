// The command line: posixrt run|matrix|list|compare|check-catalogue ...
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

// The accepted ranges of the numeric options. Every record of a run is kept
// until the reports are written, so --repeat and --output-cap bound the
// runner's memory: at most 100 runs of each test, 16 MiB per stream.
struct Range {
  long long min, max;
};
constexpr Range kJobsRange{1, 1024};
constexpr Range kMqueueJobsRange{1, 64};
constexpr Range kStartBurstRange{1, 1024};
constexpr Range kRepeatRange{1, 100};
constexpr Range kOutputCapRange{1, 16 << 20};
constexpr double kMaxTimeoutMultiplier = 1000;

struct Options {
  std::string command;  // "run", "matrix", "list", "compare", "check-catalogue", "help", "version"
  bool help = false;    // --help or -h after a command: its usage, nothing run
  std::string tree;     // build tree; default: the one this binary was built in
  std::vector<std::string> trees;  // matrix: every --tree, in order
  int jobs = 0;                    // 0: no bound but the number of tests
  int mqueue_jobs = 2;             // message-queue tests running at once
  int start_burst = 8;             // tests in their first 50 ms at once
  double timeout = 60;
  double timeout_multiplier = 1;
  std::size_t output_cap = 1 << 20;
  int repeat = 1;
  std::string json, junit, log_dir, baseline;
  std::string html, markdown, baselines;  // matrix
  std::vector<std::string> from;          // matrix: reports to write the matrix from
  std::string emulator;                   // run, matrix: replaces every tree's emulator command
  std::string tap;                    // run: TAP to this file; "-": standard output; empty: none
  std::string rerun;                  // run: only the tests not PASS in this earlier JSON report
  std::vector<std::string> excludes;  // run, matrix, list: globs of tests left out
  bool dry_run = false;               // run, matrix: list what would run, in order, start nothing
  bool verbose = false;               // run: a line for every PASS too
  bool lava = false;                  // run: LAVA test-case signals on standard output
  bool record_durations = true;
  std::vector<std::string> operands;  // selectors, patterns, or the two reports
};

// The options args give. Error: one line naming the input and what is
// accepted, with its "posixrt COMMAND: " prefix.
Expected<Options> parse_command_line(const std::vector<std::string>& args);

// The help text; targets are the names the table of targets gives, listed as
// the trees a matrix runs by default (none: not listed).
std::string usage(const std::vector<std::string>& targets);

// What --version prints: "posixrt VERSION (commit COMMIT)\n".
std::string version_text(const std::string& version, const std::string& commit);

}  // namespace posixrt
