// posixrt-check: runs the programs of one or more build trees and compares
// each with its expected record, runs every fault case with the tree's fault
// library preloaded, and checks that every program links the C library alone.
// The last line is always "N passed, N failed". With --baselines it holds the
// baselines to the expected records instead.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "baselines.h"
#include "checker.h"

using namespace posixrt::check;

namespace {

const char* const usage =
    "usage: posixrt-check --tree DIR [--tree DIR...] [--only PATTERN...]\n"
    "                     [--records] [--faults] [--links] [--tests DIR] [--jobs N] [--verbose]\n"
    "       posixrt-check --baselines DIR [--tests DIR]\n"
    "  --tree DIR       a configured and built tree (has posixrt-target.txt)\n"
    "  --only PATTERN   test ids or globs (sigaction/4-*) or interfaces to check\n"
    "  --records        compare programs with tests/expected only\n"
    "  --faults         run the fault cases of tests/faults only\n"
    "  --links          check the libraries programs need only\n"
    "  --tests DIR      the project's tests/ directory (default: the source tree's)\n"
    "  --jobs N         programs run at once (default 3)\n"
    "  --baselines DIR  check every DIR/<target>.baseline against tests/expected\n";

}  // namespace

int main(int argc, char** argv) {
  CheckOptions o;
  o.tests_dir = POSIXRT_TESTS_DIR;
  std::string baselines;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "posixrt-check: " << a << " needs " << what << "\n" << usage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--tree") {
      o.trees.push_back(next("a build tree"));
    } else if (a == "--only") {
      o.only.push_back(next("a pattern"));
      while (i + 1 < argc && argv[i + 1][0] != '-') o.only.push_back(argv[++i]);
    } else if (a == "--records") {
      o.records = true;
    } else if (a == "--faults") {
      o.faults = true;
    } else if (a == "--links") {
      o.links = true;
    } else if (a == "--tests") {
      o.tests_dir = next("a directory");
    } else if (a == "--jobs") {
      o.jobs = std::max(1, std::atoi(next("a number").c_str()));
    } else if (a == "--verbose" || a == "-v") {
      o.verbose = true;
    } else if (a == "--baselines") {
      baselines = next("a directory");
    } else if (a == "--help" || a == "-h") {
      std::cout << usage;
      return 0;
    } else {
      std::cerr << "posixrt-check: unknown argument '" << a << "'\n" << usage;
      return 2;
    }
  }
  if (!baselines.empty()) {
    if (!o.trees.empty()) {
      std::cerr << "posixrt-check: --baselines checks files, not trees; drop --tree\n" << usage;
      return 2;
    }
    return check_baselines(baselines, o.tests_dir);
  }
  if (o.trees.empty()) {
    std::cerr << "posixrt-check: no --tree given\n" << usage;
    return 2;
  }
  return run_checks(o);
}
