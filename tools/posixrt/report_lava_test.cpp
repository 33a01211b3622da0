/*
 * Tests the LAVA report: the signal words for each verdict, rounding of the measurement, the
 * signal sitting on a line of its own, and the note line before a case that did not pass. It then
 * checks the baseline case and the header facts. find_signal parses the first signal in the form
 * the Signal comment describes, so a test fails when the output would not be picked out that way.
 */
#include "report_lava.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

namespace posixrt {
namespace {

Record record(const std::string& id, Verdict v, const std::string& reason, double seconds) {
  Record r;
  r.id = id;
  r.verdict = v;
  r.reason = reason;
  r.seconds = seconds;
  return r;
}

// A signal as the dispatcher reads it: "<LAVA_SIGNAL_" KIND " " WORDS ">",
// KIND without blanks, WORDS without '>'.
struct Signal {
  std::size_t at = 0;
  std::string kind, words;
};

// Returns the first signal only. It gives nullopt when the prefix is missing, when the kind is
// empty or not followed by a space, or when no '>' closes a non-empty word list.
std::optional<Signal> find_signal(const std::string& out) {
  const std::string start = "<LAVA_SIGNAL_";
  Signal s;
  s.at = out.find(start);
  if (s.at == std::string::npos) return std::nullopt;
  std::size_t i = s.at + start.size();
  while (i < out.size() && !isspace(static_cast<unsigned char>(out[i]))) s.kind += out[i++];
  // i == out.size() means the output ended inside the kind.
  if (s.kind.empty() || i == out.size() || out[i] != ' ') return std::nullopt;
  // ++i steps past the space, so the words start at the first word.
  std::size_t end = out.find('>', ++i);
  if (end == std::string::npos || end == i) return std::nullopt;
  s.words = out.substr(i, end - i);
  return s;
}

TEST(LavaReport, OneSignalPerTestWithResultAndDuration) {
  struct Case {
    Verdict verdict;
    const char* result;
  } cases[] = {{Verdict::Pass, "pass"},
               {Verdict::Fail, "fail"},
               {Verdict::Unsupported, "skip"},
               {Verdict::Unresolved, "unknown"},
               {Verdict::NotRun, "unknown"}};
  for (const auto& c : cases) {
    // The newline in the reason checks that it is flattened to a space, and 1.23456 checks
    // rounding to 1.235.
    std::string out = lava_case(record("sigaction/1-1", c.verdict, "why\nnot", 1.23456));
    std::optional<Signal> signal = find_signal(out);
    ASSERT_TRUE(signal) << out;
    EXPECT_EQ(signal->kind, "TESTCASE");
    EXPECT_EQ(signal->words, std::string("TEST_CASE_ID=sigaction.1-1 RESULT=") + c.result +
                                 " MEASUREMENT=1.235 UNITS=seconds");
    // Begins and ends a line of its own.
    ASSERT_GT(signal->at, 0u);
    EXPECT_EQ(out[signal->at - 1], '\n');
    EXPECT_EQ(out.back(), '\n');
    std::string note =
        std::string("posixrt-lava ") + verdict_name(c.verdict) + " sigaction/1-1: why not\n";
    if (c.verdict == Verdict::Pass) {
      // A pass emits no note line at all.
      EXPECT_EQ(out.find("posixrt-lava"), std::string::npos);
    } else {
      // rfind with position 0 matches only at the start, so the note must open the output.
      EXPECT_EQ(out.rfind(note, 0), 0u) << out;
    }
  }
}

TEST(LavaReport, BaselineCaseAndFacts) {
  RunInfo info;
  info.target = "arm-musl-linux";
  info.libc = "musl";
  info.seconds = 12.5;
  EXPECT_NE(lava_baseline_case(info, 0).find(
                "TEST_CASE_ID=posixrt-baseline RESULT=pass MEASUREMENT=12.500 UNITS=seconds>"),
            std::string::npos);
  std::string failed = lava_baseline_case(info, 3);
  EXPECT_NE(failed.find("posixrt-lava FAIL baseline: 3 verdict(s) differ\n"), std::string::npos);
  EXPECT_NE(failed.find("RESULT=fail"), std::string::npos);
  // The kernel is set only now; the baseline checks above do not depend on it.
  info.kernel = "Linux 6.1.0 armv7l";
  EXPECT_EQ(lava_header(info),
            "posixrt-lava target arm-musl-linux\nposixrt-lava libc musl\n"
            "posixrt-lava kernel Linux 6.1.0 armv7l\n");
}

}  // namespace
}  // namespace posixrt
