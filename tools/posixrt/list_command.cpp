// posixrt list: the tests a selection names, with their catalogue facts.
#include <algorithm>
#include <cstdio>

#include "catalogue.h"
#include "commands.h"
#include "selection.h"
#include "target.h"

namespace posixrt {

// Returns 2 when the tree's target cannot be read or the operands select nothing valid, and 0
// after printing the list.
int list_command(const Options& opt) {
  Expected<Target> target = read_target(opt.tree);
  if (!target) {
    fprintf(stderr, "posixrt list: %s\n", target.error().c_str());
    return 2;
  }
  // Catalogue problems are printed as warnings, and the listing goes on with whatever entries were
  // read.
  Catalogue cat = read_catalogue(target->suite_dir + "/catalogue.tsv");
  for (const auto& e : cat.errors) fprintf(stderr, "posixrt: catalogue: %s\n", e.c_str());
  std::vector<std::string> ids;
  // The candidate ids are the catalogue's own entries, so each chosen id is looked up in that same
  // catalogue below.
  for (const auto& [id, e] : cat.entries) ids.push_back(id);
  Expected<std::vector<std::string>> chosen = select_tests(ids, opt.operands);
  if (!chosen) {
    fprintf(stderr, "posixrt list: %s\n", chosen.error().c_str());
    return 2;
  }
  // The longest chosen id sets the width of the first column, so ids of 10 and 14 bytes are both
  // padded to 14 and the subsystem column lines up.
  std::size_t width = 0;
  for (const auto& id : *chosen) width = std::max(width, id.size());
  for (const auto& id : *chosen) {
    const CatalogueEntry* e = cat.find(id);
    printf("%-*s  %-10s %-4s  %s\n", static_cast<int>(width), id.c_str(), e->subsystem.c_str(),
           e->slow ? "slow" : "", e->assertion.c_str());
  }
  return 0;
}

}  // namespace posixrt
