/*
 * Decides whether one result counts against a run and which exit status posixrt ends with. An
 * interrupt outranks an unwritten report, which outranks the results.
 */
#include "command_status.h"

namespace posixrt {

bool counts_against(Verdict got, std::optional<Verdict> expected) {
  // With a baseline, a test not run never counts: NotRun expected Pass gives false.
  if (expected) return got != Verdict::NotRun && got != *expected;
  return got == Verdict::Fail || got == Verdict::Unresolved;
}

int command_exit_status(int interrupt_signal, bool outputs_written, bool any_against) {
  if (interrupt_signal) return 128 + interrupt_signal;
  if (!outputs_written) return 2;
  return any_against ? 1 : 0;
}

}  // namespace posixrt
