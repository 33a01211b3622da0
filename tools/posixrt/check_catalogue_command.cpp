// posixrt check-catalogue: every program has a catalogue line and every line
// a program.
#include <cstdio>

#include "catalogue.h"
#include "commands.h"
#include "programs.h"
#include "target.h"

namespace posixrt {

// Exits 2 when the target cannot be read. Otherwise it prints the parse errors, then the
// mismatches, then a summary line, and returns 1 if there was any problem. An unreadable catalogue
// gives one error plus a "no catalogue line" message for each program.
int check_catalogue_command(const Options& opt) {
  Expected<Target> target = read_target(opt.tree);
  if (!target) {
    fprintf(stderr, "posixrt check-catalogue: %s\n", target.error().c_str());
    return 2;
  }
  Catalogue cat = read_catalogue(target->suite_dir + "/catalogue.tsv");
  auto problems = cat.errors;
  auto mismatch = catalogue_mismatches(cat, discover_programs(target->suite_dir));
  problems.insert(problems.end(), mismatch.begin(), mismatch.end());
  for (const auto& p : problems) printf("%s\n", p.c_str());
  printf("catalogue: %zu lines, %zu problems\n", cat.entries.size(), problems.size());
  return problems.empty() ? 0 : 1;
}

}  // namespace posixrt
