#include "tree_load.h"

#include <stdio.h>

#include "files.h"
#include "probe.h"
#include "selection.h"
#include "test_choice.h"
#include "tree.h"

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
  const std::string named = req.name_target ? target.name + ": " : "";

  if (opened->programs.empty())
    return fail(prefix + "no test programs in " + target.suite_dir + " (is the tree built?)");
  const std::string catalogue_path = target.suite_dir + "/catalogue.tsv";
  auto text = read_file(catalogue_path);
  if (!text) return fail(prefix + named + "catalogue " + text.error());
  LoadedTree tree;
  tree.catalogue = parse_catalogue(*text);
  if (!tree.catalogue.errors.empty()) {
    std::size_t more = tree.catalogue.errors.size() - 1;
    return fail(prefix + named + catalogue_path +
                " is not a usable catalogue: " + tree.catalogue.errors.front() +
                (more ? " (and " + std::to_string(more) + " more)" : ""));
  }
  if (tree.catalogue.entries.empty())
    return fail(prefix + named + catalogue_path + " lists no tests");
  for (const auto& [id, entry] : tree.catalogue.entries) tree.known.push_back(id);

  std::vector<std::string> stray;
  for (const auto& id : opened->programs)
    if (!tree.catalogue.find(id)) stray.push_back(id);
  if (!stray.empty()) {
    std::string list;
    for (std::size_t i = 0; i < stray.size() && i < 5; ++i) list += (i ? ", " : "") + stray[i];
    if (stray.size() > 5) list += ", ...";
    fprintf(stderr, "posixrt: %s%zu program(s) in %s have no catalogue line and are not run: %s\n",
            named.c_str(), stray.size(), target.suite_dir.c_str(), list.c_str());
  }
  auto ids = choose_tests(tree.catalogue, tree.known, req.selectors, req.excludes);
  if (!ids) return fail(prefix + named + ids.error());
  tree.ids = std::move(*ids);
  if (req.probe) {
    Status answered = probe_launch(target);
    if (!answered) return fail(prefix + named + answered.error());
  }
  tree.target = std::move(target);
  return tree;
}

}  // namespace posixrt
