#include "tree_load.h"

#include <stdio.h>

#include "mqueue.h"
#include "programs.h"
#include "selection.h"

namespace posixrt {

Expected<LoadedTree> load_tree(const std::string& dir, const TreeRequest& req) {
  const std::string prefix = "posixrt " + req.command + ": ";
  auto target = read_target(dir);
  if (!target) return fail(prefix + target.error());
  if (req.accept) {
    Status accepted = req.accept(*target);
    if (!accepted) return fail(prefix + accepted.error());
  }
  if (!req.emulator.empty()) set_emulator(*target, req.emulator);
  const std::string named = req.name_target ? target->name + ": " : "";

  LoadedTree tree;
  tree.catalogue = read_catalogue(target->suite_dir + "/catalogue.tsv");
  for (const auto& e : tree.catalogue.errors)
    fprintf(stderr, "posixrt: %scatalogue: %s\n", named.c_str(), e.c_str());
  tree.known = discover_programs(target->suite_dir);
  if (tree.known.empty())
    return fail(prefix + "no test programs in " + target->suite_dir + " (is the tree built?)");
  auto ids = select_tests(tree.known, req.selectors);
  if (!ids) return fail(prefix + named + ids.error());
  tree.ids = std::move(*ids);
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
