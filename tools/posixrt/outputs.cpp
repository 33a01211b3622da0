/*
 * Checks every requested report destination before the run and stops at the first one refused.
 * After the run it writes each report and carries on past failures.
 */
#include "outputs.h"

#include "destination.h"

namespace posixrt {

Status check_outputs(const std::string& command, const std::vector<Output>& outputs) {
  for (const Output& o : outputs) {
    std::string why = check_destination(command, o.option, o.path, o.directory);
    // An empty reason means the destination can be used; the first non-empty reason ends the
    // check.
    if (!why.empty()) return fail(why);
  }
  return {};
}

bool write_outputs(const std::vector<Output>& outputs, const std::string& prefix,
                   const std::function<void(const std::string& line)>& say) {
  bool all = true;
  for (const Output& o : outputs) {
    // An empty path means this report was not asked for: it is not written and nothing is said
    // about it.
    if (o.path.empty()) continue;
    Status written = o.write(o.path);
    if (written) continue;
    say(prefix + (o.directory ? "cannot write log " : "cannot write report ") + written.error() +
        "\n");
    all = false;
  }
  return all;
}

}  // namespace posixrt
