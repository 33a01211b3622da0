// What a person reads: a live status line on a terminal, one entry per test
// that did not pass, and a summary. Not on a terminal: plain lines, no
// control characters.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "baseline.h"
#include "record.h"

namespace posixrt {

// The entry of a test that did not pass: verdict, id, reason, the assertion,
// and the first lines of its output. Control characters from the program's
// output are shown escaped.
std::string problem_entry(const Record&, std::size_t output_lines = 5);

// Counts per verdict, per subsystem, wall time.
std::string summary_text(const RunInfo&, const std::vector<Record>&);

// Tests whose runs did not all give one verdict (with --repeat).
std::vector<std::string> inconsistent_tests(const std::vector<Record>&);

class Console {
 public:
  Console(FILE* out, bool terminal, std::size_t total);
  void started(const std::string& id);
  void finished(const Record&);
  void print(const std::string& text);  // clears the status line first
 private:
  void redraw();
  FILE* out_;
  bool terminal_;
  std::size_t total_, done_ = 0;
  std::multiset<std::string> running_;
  bool status_shown_ = false;
};

}  // namespace posixrt
