#include "report_lava.h"

#include <cstdio>

#include "lava_name.h"

namespace posixrt {

namespace {

// The dispatcher reads a signal up to its first '>' and splits it at blanks,
// and a fact or reason is one line of the log.
std::string one_line(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

std::string testcase_signal(const std::string& name, const char* result, double seconds) {
  char measurement[32];
  snprintf(measurement, sizeof measurement, "%.3f", seconds);
  // On a line of its own: the console may hold a partial line of a test's
  // output, or the kernel's, when the signal is written.
  return "\n<LAVA_SIGNAL_TESTCASE TEST_CASE_ID=" + name + " RESULT=" + result +
         " MEASUREMENT=" + measurement + " UNITS=seconds>\n";
}

}  // namespace

const char* lava_result(Verdict v) {
  switch (v) {
    case Verdict::Pass:
      return "pass";
    case Verdict::Fail:
      return "fail";
    case Verdict::Unsupported:
      return "skip";
    default:
      return "unknown";
  }
}

std::string lava_header(const RunInfo& info) {
  std::string p = kLavaFactPrefix;
  return p + "target " + one_line(info.target) + "\n" + p + "libc " + one_line(info.libc) + "\n" +
         p + "kernel " + one_line(info.kernel) + "\n";
}

std::string lava_case(const Record& r) {
  std::string out;
  if (r.verdict != Verdict::Pass)
    out = kLavaFactPrefix + std::string(verdict_name(r.verdict)) + " " + one_line(r.id) + ": " +
          one_line(r.reason) + "\n";
  return out + testcase_signal(to_lava_name(r.id), lava_result(r.verdict), r.seconds);
}

std::string lava_baseline_case(const RunInfo& info, std::size_t differences) {
  std::string out;
  if (differences)
    out = kLavaFactPrefix + std::string("FAIL baseline: ") + std::to_string(differences) +
          " verdict(s) differ\n";
  return out + testcase_signal(kLavaBaselineCase, differences ? "fail" : "pass", info.seconds);
}

}  // namespace posixrt
