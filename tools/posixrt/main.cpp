/*
 * Parses the command line, sets the tree when none was given, and passes control to the command
 * named in the options; any command not matched here goes to check_catalogue_command. A command
 * line that cannot be parsed exits with status 2.
 */
#include <cstdio>
#include <filesystem>

#include "cli.h"
#include "commands.h"
#include "target_names.h"

namespace posixrt {

// An installed runner lives in <tree>/bin, wherever the tree was copied to.
static std::string own_tree() {
  std::error_code ec;
  // /proc/self/exe names the running binary, and the two parent_path calls go up from
  // <tree>/bin/posixrt to <tree>; if the link cannot be read, "." is used.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().parent_path().string();
}

}  // namespace posixrt

int main(int argc, char** argv) {
  using namespace posixrt;
  Expected<Options> parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    fprintf(stderr, "%s\n", parsed.error().c_str());
    return 2;
  }
  Options& opt = *parsed;
  // A non-empty built-in default tree takes precedence over the tree found from the executable's
  // location.
  if (opt.tree.empty()) opt.tree = *POSIXRT_DEFAULT_TREE ? POSIXRT_DEFAULT_TREE : own_tree();
  if (opt.command == "help") {
    Expected<std::vector<std::string>> targets = table_target_names();
    // Help is still printed when the target names cannot be read; it just lists none.
    fputs(usage(targets ? *targets : std::vector<std::string>()).c_str(), stdout);
    return 0;
  }
  if (opt.command == "run") return run_command(opt);
  if (opt.command == "matrix") return matrix_command(opt);
  if (opt.command == "list") return list_command(opt);
  if (opt.command == "compare") return compare_command(opt);
  return check_catalogue_command(opt);
}
