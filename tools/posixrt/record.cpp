/*
 * Describes how a record's process ended: its exit status if it exited, otherwise its signal,
 * otherwise whether it never finished or never started.
 */
#include "record.h"

#include "spawn.h"

namespace posixrt {

std::string how_it_ended(const Record& r) {
  if (r.exit_status >= 0) return "exit status " + std::to_string(r.exit_status);
  if (r.signal) return "signal " + signal_name(r.signal) + " (" + std::to_string(r.signal) + ")";
  return r.verdict == Verdict::NotRun ? "not finished" : "not started";
}

}  // namespace posixrt
