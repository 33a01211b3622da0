/*
 * Finds the configured build trees that sit beside a host tree, one per target name. It swaps the
 * directory name's 'host' suffix for each name and checks that directory for posixrt-target.txt.
 */
#include "sibling_trees.h"

#include <filesystem>

#include "target_names.h"

namespace posixrt {

namespace {

// The build directory's prefix of a host tree ("" for build/host), or
// nothing for any other tree.
std::optional<std::string> host_prefix(const std::string& tree) {
  // A trailing '/' gives an empty file name, so such a path does not count as a host tree.
  std::string base = std::filesystem::path(tree).filename().string();
  if (base.size() < 4 || base.compare(base.size() - 4, 4, "host") != 0) return std::nullopt;
  return base.substr(0, base.size() - 4);
}

}  // namespace

std::vector<std::string> sibling_trees(const std::string& tree,
                                       const std::vector<std::string>& names) {
  std::optional<std::string> prefix = host_prefix(tree);
  if (!prefix) return {tree};
  std::filesystem::path p(tree);
  std::vector<std::string> out;
  std::error_code ec;
  for (const std::string& name : names) {
    std::string dir = (p.parent_path() / (*prefix + name)).string();
    // An error from exists counts as absent; since names may include 'host', the tree itself is
    // listed only if it is configured.
    if (std::filesystem::exists(dir + "/posixrt-target.txt", ec)) out.push_back(dir);
  }
  return out;
}

Expected<std::vector<std::string>> sibling_trees(const std::string& tree) {
  if (!host_prefix(tree)) return std::vector<std::string>{tree};
  Expected<std::vector<std::string>> names = table_target_names();
  if (!names) return fail(names.error());
  return sibling_trees(tree, *names);
}

}  // namespace posixrt
