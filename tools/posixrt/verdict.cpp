/*
 * Turns how a program ended into a Verdict with a one-line reason, and converts verdicts to and
 * from their printed names. judge tests the result's conditions in a fixed order and the first
 * that holds decides: not started, interrupted, timed out, stopped, killed by a signal, then the
 * exit status.
 */
#include "verdict.h"

#include <cstdio>

namespace posixrt {

const char* verdict_name(Verdict v) {
  switch (v) {
    case Verdict::Pass: return "PASS";
    case Verdict::Fail: return "FAIL";
    case Verdict::Unresolved: return "UNRESOLVED";
    case Verdict::Unsupported: return "UNSUPPORTED";
    case Verdict::NotRun: return "NOTRUN";
  }
  return "?";
}

// NotRun is left out of the loop, so "NOTRUN" gives nullopt; matching is case-sensitive.
std::optional<Verdict> parse_verdict(const std::string& s) {
  for (Verdict c : {Verdict::Pass, Verdict::Fail, Verdict::Unresolved, Verdict::Unsupported})
    if (s == verdict_name(c)) return c;
  return std::nullopt;
}

static std::string seconds_text(double s) {
  char buf[32];
  // %g keeps the wording short: 2.5 prints as "2.5" and 2.0 as "2".
  snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

static std::string with_number(int sig, bool emulated) {
  std::string name = signal_name(sig);
  // A name not starting with "signal " gets its number added, e.g. SIGSEGV becomes "SIGSEGV (11)";
  // "signal 40" stays bare and, when emulated, is marked as the emulator's view.
  if (name.rfind("signal ", 0) != 0) return name + " (" + std::to_string(sig) + ")";
  return emulated ? name + " (as seen by the emulator)" : name;
}

Judgement judge(const RunResult& r, double timeout_seconds, int interrupt_signal, bool emulated) {
  if (!r.started) return {Verdict::Unresolved, "could not be started: " + r.start_error};
  if (r.interrupted)
    return {Verdict::NotRun, "run interrupted" +
                                 (interrupt_signal ? " by " + signal_name(interrupt_signal) : "") +
                                 " before it finished"};
  // A kill of ours is the cause only when we killed it; check ours first.
  if (r.timed_out)
    return {Verdict::Unresolved, "timed out after " + seconds_text(timeout_seconds) +
                                     " s; killed with its process group"};
  // Checked before term_signal, since a stopped program is then killed and its stop is the cause
  // to report.
  if (r.stop_signal)
    return {Verdict::Fail, "stopped by " + with_number(r.stop_signal, emulated) + "; killed"};
  if (r.term_signal) return {Verdict::Fail, "died by " + with_number(r.term_signal, emulated)};
  switch (r.exit_status) {
    case 0: return {Verdict::Pass, ""};
    case 1: return {Verdict::Fail, "exit status 1"};
    case 2: return {Verdict::Unresolved, "exit status 2"};
    case 4: return {Verdict::Unsupported, "exit status 4"};
  }
  // Any other status, e.g. 3 or 255, is Unresolved.
  return {Verdict::Unresolved, "unexpected exit status " + std::to_string(r.exit_status)};
}

}  // namespace posixrt
