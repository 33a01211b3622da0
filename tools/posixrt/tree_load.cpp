/*
 * Opens a built tree, lets the caller reject its target, optionally replaces its emulator, reads
 * the suite's catalogue and selects test programs, returning them together as a LoadedTree. Every
 * failure comes back as one line starting with the command's prefix; catalogue errors are only
 * printed on stderr, so they never stop the load.
 */
#include "tree_load.h"

#include <stdio.h>

#include "tree.h"
#include "selection.h"

namespace posixrt {

Expected<LoadedTree> load_tree(const std::string& dir, const TreeRequest& req) {
  const std::string prefix = "posixrt " + req.command + ": ";
  auto opened = open_tree(dir);
  if (!opened) return fail(prefix + opened.error());
  Target& target = opened->target;
  if (req.accept) {
    Status accepted = req.accept(target);
    if (!accepted) return fail(prefix + accepted.error());
  }
  if (!req.emulator.empty()) set_emulator(target, req.emulator);
  // The target name goes only into catalogue and selection messages, where several trees need
  // telling apart; open and accept errors carry the command prefix alone.
  const std::string named = req.name_target ? target.name + ": " : "";

  LoadedTree tree;
  tree.catalogue = read_catalogue(target.suite_dir + "/catalogue.tsv");
  for (const auto& e : tree.catalogue.errors)
    fprintf(stderr, "posixrt: %scatalogue: %s\n", named.c_str(), e.c_str());
  if (opened->programs.empty())
    return fail(prefix + "no test programs in " + target.suite_dir + " (is the tree built?)");
  auto ids = select_tests(opened->programs, req.selectors);
  if (!ids) return fail(prefix + named + ids.error());
  // The programs are moved out only after select_tests has read them and succeeded.
  tree.known = std::move(opened->programs);
  tree.ids = std::move(*ids);
  tree.target = std::move(target);
  return tree;
}

}  // namespace posixrt
