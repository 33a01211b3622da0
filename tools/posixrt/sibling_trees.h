// The trees a matrix runs when none is named: those the presets put beside
// the tree posixrt was built in.
#pragma once

#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

// Beside <prefix>host, the trees <prefix><name> of every target in names
// (in names' order) that have been configured. Any other tree stands alone.
std::vector<std::string> sibling_trees(const std::string& tree,
                                       const std::vector<std::string>& names);

// The same with the names of the table of targets, read only when tree is a
// host tree. Error: the table's.
Expected<std::vector<std::string>> sibling_trees(const std::string& tree);

}  // namespace posixrt
