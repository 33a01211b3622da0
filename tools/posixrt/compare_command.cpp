// posixrt compare: two runs' JSON reports side by side.
#include <cstdio>

#include "checked_write.h"
#include "commands.h"
#include "compare.h"
#include "report_validate.h"

namespace posixrt {

int compare_command(const Options& opt) {
  std::string text[2];
  for (int i = 0; i < 2; ++i) {
    // Possibly from another machine: read within bounds and validated first.
    Expected<std::string> read = read_report(opt.operands[i], ReportKind::run);
    if (!read) {
      fprintf(stderr, "posixrt compare: %s\n", read.error().c_str());
      return 2;
    }
    text[i] = std::move(*read);
  }
  Expected<Comparison> c = compare_reports(text[0], opt.operands[0], text[1], opt.operands[1]);
  if (!c) {
    fprintf(stderr, "posixrt compare: %s\n", c.error().c_str());
    return 2;
  }
  if (Status written = write_all(stdout, c->table); !written) {
    fprintf(stderr, "posixrt compare: %s\n", written.error().c_str());
    return 2;
  }
  return c->differing ? 1 : 0;
}

}  // namespace posixrt
