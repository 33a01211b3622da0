// What a command needs before it can run anything: of each built tree, the
// target, the catalogue, the programs built and those the operands select.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalogue.h"
#include "error.h"
#include "target.h"

namespace posixrt {

// A run covers the tree's catalogue: the tests are its lines, whether or not
// their programs are there (one that is not is a result of its own), and a
// program without a line is named in one warning and not run.
struct LoadedTree {
  Target target;
  Catalogue catalogue;
  std::vector<std::string> known;  // every test of the catalogue
  std::vector<std::string> ids;    // those selected, sorted
};

struct TreeRequest {
  std::string command;                 // "run", "matrix": errors start "posixrt COMMAND: "
  bool name_target = false;            // with several trees, say which one a complaint is about
  std::string emulator;                // non-empty: replaces the tree's own
  std::vector<std::string> selectors;  // none selects every program
  std::vector<std::string> excludes;   // globs of tests left out
  // Asked about the target before anything else of the tree is read: fails
  // with why it cannot be used (one line, without the "posixrt COMMAND: " prefix).
  std::function<Status(const Target&)> accept;
  // Run the tree's probe (probe.h) before anything else may run: a launch
  // path that does not really run the programs is a setup error.
  bool probe = false;
};

// Loads the tree at dir. A catalogue that is missing, unreadable or has any
// line that is not a test's is an error: what it leaves out would silently
// not be run. The error is the one line to show the user, "posixrt COMMAND: "
// prefix included.
Expected<LoadedTree> load_tree(const std::string& dir, const TreeRequest&);

}  // namespace posixrt
