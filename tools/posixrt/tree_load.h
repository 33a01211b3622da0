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

struct LoadedTree {
  Target target;
  Catalogue catalogue;
  std::vector<std::string> known;  // every program built in the tree
  std::vector<std::string> ids;    // those selected, sorted
};

struct TreeRequest {
  std::string command;                 // "run", "matrix": errors start "posixrt COMMAND: "
  bool name_target = false;            // with several trees, say which one a complaint is about
  std::string emulator;                // non-empty: replaces the tree's own
  std::vector<std::string> selectors;  // none selects every program
  // Asked about the target before anything else of the tree is read: fails
  // with why it cannot be used (one line, without the "posixrt COMMAND: " prefix).
  std::function<Status(const Target&)> accept;
};

// Loads the tree at dir. Catalogue problems do not stop the load; they are
// printed on stderr as they are found. The error is the one line to show the
// user, "posixrt COMMAND: " prefix included.
Expected<LoadedTree> load_tree(const std::string& dir, const TreeRequest&);

}  // namespace posixrt
