#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli.h"
#include "commands.h"
#include "compare.h"

namespace posixrt {

int compare_command(const Options& opt) {
  std::string text[2];
  for (int i = 0; i < 2; ++i) {
    std::ifstream f(opt.operands[i]);
    if (!f) {
      fprintf(stderr, "posixrt compare: %s: cannot be read\n", opt.operands[i].c_str());
      return 2;
    }
    std::stringstream s;
    s << f.rdbuf();
    text[i] = s.str();
  }
  Comparison c = compare_reports(text[0], opt.operands[0], text[1], opt.operands[1]);
  if (!c.error.empty()) {
    fprintf(stderr, "posixrt compare: %s\n", c.error.c_str());
    return 2;
  }
  fputs(c.table.c_str(), stdout);
  return c.differing ? 1 : 0;
}

// An installed runner lives in <tree>/bin, wherever the tree was copied to.
static std::string own_tree() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().parent_path().string();
}

}  // namespace posixrt

int main(int argc, char** argv) {
  using namespace posixrt;
  Options opt;
  std::string error = parse_command_line(std::vector<std::string>(argv + 1, argv + argc), &opt);
  if (!error.empty()) {
    fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (opt.tree.empty()) opt.tree = *POSIXRT_DEFAULT_TREE ? POSIXRT_DEFAULT_TREE : own_tree();
  if (opt.command == "help") {
    fputs(usage().c_str(), stdout);
    return 0;
  }
  if (opt.command == "run") return run_command(opt);
  if (opt.command == "matrix") return matrix_command(opt);
  if (opt.command == "list") return list_command(opt);
  if (opt.command == "compare") return compare_command(opt);
  return check_catalogue_command(opt);
}
