// The checks of posixrt-check over one or more build trees: each program
// against its expected record, every fault case with the tree's fault library
// preloaded, and every executable's libraries. Trees, programs, selection,
// queue leaks and the job loop are the tools' shared core; what is the
// checker's own is here.
#pragma once

#include <string>
#include <vector>

namespace posixrt::check {

struct CheckOptions {
  std::vector<std::string> trees;
  std::vector<std::string> only;  // selectors, as the runner takes them
  bool records = false, faults = false, links = false;  // none: all three
  std::string tests_dir;
  int jobs = 3;
  bool verbose = false;
};

// Runs the checks, printing a line per failure (and per pass with verbose)
// and last "N passed, N failed". The exit status: 0 when nothing failed.
int run_checks(const CheckOptions&);

}  // namespace posixrt::check
