// A build tree as every tool opens it: its target (posixrt-target.txt) and
// the test programs found in its suite directory.
#pragma once

#include <string>
#include <vector>

#include "error.h"
#include "target.h"

namespace posixrt {

struct Tree {
  Target target;
  std::vector<std::string> programs;  // test ids, sorted (see programs.h)
};

// Errors are read_target's; a tree without programs is not an error here.
Expected<Tree> open_tree(const std::string& dir);

}  // namespace posixrt
