/*
 * Lets subsystem names act as selectors by expanding them into their test ids before select_tests
 * sees them. It then removes the tests matched by each --exclude. Exclusions go through the same
 * expansion, so an exclusion may also be an id, glob, interface or subsystem.
 */
#include "test_choice.h"

#include <algorithm>
#include <set>

#include "selection.h"

namespace posixrt {

namespace {

// Subsystem names become the ids of their tests; anything that already
// chooses a test keeps its meaning, so an interface named like a subsystem wins.
std::vector<std::string> with_subsystems(const Catalogue& cat,
                                         const std::vector<std::string>& known,
                                         const std::vector<std::string>& selectors) {
  std::vector<std::string> out;
  for (const auto& s : selectors) {
    // A selector that selector_matches accepts for some known id is passed on unchanged; only
    // otherwise is it tried as a subsystem.
    bool matches_id = std::any_of(known.begin(), known.end(),
                                  [&](const std::string& id) { return selector_matches(s, id); });
    std::vector<std::string> members;
    if (!matches_id)
      for (const auto& id : known)
        if (const CatalogueEntry* e = cat.find(id); e && e->subsystem == s) members.push_back(id);
    // A selector that is neither a match nor a subsystem is passed on, so select_tests reports it
    // as matching nothing.
    if (members.empty())
      out.push_back(s);
    else
      out.insert(out.end(), members.begin(), members.end());
  }
  return out;
}

}  // namespace

Expected<std::vector<std::string>> choose_tests(const Catalogue& cat,
                                                const std::vector<std::string>& known,
                                                const std::vector<std::string>& selectors,
                                                const std::vector<std::string>& excludes) {
  Expected<std::vector<std::string>> chosen =
      select_tests(known, with_subsystems(cat, known, selectors));
  if (!chosen || excludes.empty()) return chosen;
  std::set<std::string> left_out;
  for (const auto& x : excludes) {
    // Each exclusion is resolved on its own so that its failure can be prefixed with --exclude.
    Expected<std::vector<std::string>> matched =
        select_tests(known, with_subsystems(cat, known, {x}));
    if (!matched) return fail("--exclude: " + matched.error());
    left_out.insert(matched->begin(), matched->end());
  }
  std::vector<std::string> kept;
  for (const auto& id : *chosen)
    if (!left_out.count(id)) kept.push_back(id);
  // Example: 'signal' selects 2 tests and 'sig*' excludes both, so the error names the count 2.
  if (kept.empty())
    return fail("--exclude leaves none of the " + std::to_string(chosen->size()) +
                " selected tests to run");
  return kept;
}

}  // namespace posixrt
