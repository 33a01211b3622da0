// posixrt list: the tests a selection names, with their catalogue facts;
// chosen as run chooses them, so the list is what a run would run.
#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "tree_load.h"

namespace posixrt {

int list_command(const Options& opt) {
  TreeRequest request;
  request.command = "list";
  request.selectors = opt.operands;
  request.excludes = opt.excludes;
  Expected<LoadedTree> tree = load_tree(opt.tree, request);
  if (!tree) {
    fprintf(stderr, "%s\n", tree.error().c_str());
    return 2;
  }
  std::size_t width = 0;
  for (const auto& id : tree->ids) width = std::max(width, id.size());
  for (const auto& id : tree->ids) {
    const CatalogueEntry* e = tree->catalogue.find(id);
    printf("%-*s  %-10s %-4s  %s\n", static_cast<int>(width), id.c_str(),
           e ? e->subsystem.c_str() : "", e && e->slow ? "slow" : "",
           e ? e->assertion.c_str() : "(not in the catalogue)");
  }
  return 0;
}

}  // namespace posixrt
