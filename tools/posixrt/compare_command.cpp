// posixrt compare: two runs' JSON reports side by side.
#include <cstdio>
#include <limits>

#include "commands.h"
#include "compare.h"
#include "files.h"

namespace posixrt {

int compare_command(const Options& opt) {
  std::string text[2];
  for (int i = 0; i < 2; ++i) {
    // A report is as large as its run's output cap makes it: no limit here.
    Expected<std::string> read =
        read_file(opt.operands[i], std::numeric_limits<std::size_t>::max());
    if (!read) {
      fprintf(stderr, "posixrt compare: %s: cannot be read\n", opt.operands[i].c_str());
      return 2;
    }
    text[i] = std::move(*read);
  }
  Expected<Comparison> c = compare_reports(text[0], opt.operands[0], text[1], opt.operands[1]);
  if (!c) {
    fprintf(stderr, "posixrt compare: %s\n", c.error().c_str());
    return 2;
  }
  fputs(c->table.c_str(), stdout);
  return c->differing ? 1 : 0;
}

}  // namespace posixrt
