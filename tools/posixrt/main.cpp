#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli.h"
#include "commands.h"
#include "target_names.h"
#include "version.h"

namespace posixrt {

// An installed runner lives in <tree>/bin, wherever the tree was copied to.
static std::string own_tree() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().parent_path().string();
}

static int dispatch(Options& opt) {
  if (opt.tree.empty()) opt.tree = *POSIXRT_DEFAULT_TREE ? POSIXRT_DEFAULT_TREE : own_tree();
  if (opt.command == "version") {
    fputs(version_text(kVersion, kCommit).c_str(), stdout);
    return 0;
  }
  if (opt.command == "help" || opt.help) {
    Expected<std::vector<std::string>> targets = table_target_names();
    fputs(usage(targets ? *targets : std::vector<std::string>()).c_str(), stdout);
    return 0;
  }
  if (opt.command == "run") return run_command(opt);
  if (opt.command == "matrix") return matrix_command(opt);
  if (opt.command == "list") return list_command(opt);
  if (opt.command == "compare") return compare_command(opt);
  return check_catalogue_command(opt);
}

}  // namespace posixrt

int main(int argc, char** argv) {
  using namespace posixrt;
  Expected<Options> parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    fprintf(stderr, "%s\n", parsed.error().c_str());
    return 2;
  }
  // A closed standard output would be taken by the first file or pipe opened
  // and the console's lines would land there: refuse before anything runs.
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
    fprintf(stderr, "posixrt %s: standard output is closed; redirect it to a file or /dev/null\n",
            parsed->command.c_str());
    return 2;
  }
  int status = dispatch(*parsed);
  // Whatever was printed must have arrived: a full disk or a closed pipe
  // turns a complete-looking listing or run into a failed one.
  if (fflush(stdout) != 0 || ferror(stdout)) {
    int err = errno;
    fprintf(stderr, "posixrt %s: writing standard output failed: %s\n", parsed->command.c_str(),
            err ? strerror(err) : "write error");
    return 2;
  }
  return status;
}
