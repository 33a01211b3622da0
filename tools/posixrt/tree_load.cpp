#include "tree_load.h"

#include <stdio.h>

#include "mqueue_leaks.h"
#include "selection.h"

namespace posixrt {

std::optional<LoadedTree> load_tree(const std::string& dir, const TreeRequest& req,
                                    std::string* error) {
  const std::string prefix = "posixrt " + req.command + ": ";
  std::string why;
  auto target = read_target(dir, &why);
  if (!target) {
    *error = prefix + why;
    return std::nullopt;
  }
  if (req.refuse) {
    why = req.refuse(*target);
    if (!why.empty()) {
      *error = prefix + why;
      return std::nullopt;
    }
  }
  if (!req.emulator.empty()) set_emulator(*target, req.emulator);
  const std::string named = req.name_target ? target->name + ": " : "";

  LoadedTree tree;
  tree.catalogue = read_catalogue(target->suite_dir + "/catalogue.tsv");
  for (const auto& e : tree.catalogue.errors)
    fprintf(stderr, "posixrt: %scatalogue: %s\n", named.c_str(), e.c_str());
  tree.known = discover_programs(target->suite_dir);
  if (tree.known.empty()) {
    *error = prefix + "no test programs in " + target->suite_dir + " (is the tree built?)";
    return std::nullopt;
  }
  Selection sel = select_tests(tree.known, req.selectors);
  if (!sel.error.empty()) {
    *error = prefix + named + sel.error;
    return std::nullopt;
  }
  tree.ids = std::move(sel.ids);
  tree.target = std::move(*target);
  return tree;
}

ExecSettings exec_settings(const Options& opt) {
  ExecSettings settings;
  settings.jobs = opt.jobs > 0 ? static_cast<std::size_t>(opt.jobs) : 0;
  settings.start_burst = opt.start_burst;
  settings.mqueue_jobs = opt.mqueue_jobs;
  settings.timeout = opt.timeout * opt.timeout_multiplier;
  settings.output_cap = opt.output_cap;
  settings.repeat = opt.repeat;
  settings.watch_queues = mqueue_fs_mounted();
  return settings;
}

}  // namespace posixrt
