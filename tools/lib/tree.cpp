/*
 * Opens a build tree: reads its target, then finds the programs under the target's suite
 * directory.
 */
#include "tree.h"

#include "programs.h"

namespace posixrt {

Expected<Tree> open_tree(const std::string& dir) {
  auto target = read_target(dir);
  if (!target) return fail(target.error());
  Tree tree;
  tree.programs = discover_programs(target->suite_dir);
  tree.target = std::move(*target);
  return tree;
}

}  // namespace posixrt
