// One test's outcome, as every report writes it, and the run it belongs to.
#pragma once

#include <string>
#include <vector>

#include "verdict.h"

namespace posixrt {

struct Record {
  std::string id;
  int run = 1;
  std::string interface, subsystem, assertion;
  Verdict verdict = Verdict::NotRun;
  std::string reason;
  int exit_status = -1;  // -1: did not exit
  int signal = 0;        // died by (or was stopped by) this signal
  double seconds = 0;
  int pid = 0;           // of the program (or its emulator); 0 if never started
  std::string out, err;
  bool out_truncated = false, err_truncated = false;
  std::vector<std::string> leaks;  // message queues left behind (removed)
};

struct RunInfo {
  std::string target, libc, host;
  std::string started;  // UTC, ISO 8601
  double seconds = 0;
  int interrupt_signal = 0;
  std::size_t output_cap = 0;
  double runner_cpu_seconds = 0;  // the runner's own, children excluded
  long runner_peak_kib = 0;
};

// What a record's process did, in a few words: "exit status 1",
// "signal SIGSEGV (11)", "not started".
std::string how_it_ended(const Record&);

}  // namespace posixrt
