#include "report_lava.h"

#include <gtest/gtest.h>

#include <regex>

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

// The dispatcher's own pattern for a signal, and how it splits the words.
const std::regex kSignal("<LAVA_SIGNAL_(\\S+) ([^>]+)>");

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
    std::string out = lava_case(record("sigaction/1-1", c.verdict, "why\nnot", 1.23456));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, kSignal)) << out;
    EXPECT_EQ(m[1], "TESTCASE");
    EXPECT_EQ(m[2], std::string("TEST_CASE_ID=sigaction.1-1 RESULT=") + c.result +
                        " MEASUREMENT=1.235 UNITS=seconds");
    // Begins and ends a line of its own.
    EXPECT_EQ(out.compare(m.position(0) - 1, 1, "\n"), 0);
    EXPECT_EQ(out.back(), '\n');
    std::string note =
        std::string("posixrt-lava ") + verdict_name(c.verdict) + " sigaction/1-1: why not\n";
    if (c.verdict == Verdict::Pass) {
      EXPECT_EQ(out.find("posixrt-lava"), std::string::npos);
    } else {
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
  info.kernel = "Linux 6.1.0 armv7l";
  EXPECT_EQ(lava_header(info),
            "posixrt-lava target arm-musl-linux\nposixrt-lava libc musl\n"
            "posixrt-lava kernel Linux 6.1.0 armv7l\n");
}

}  // namespace
}  // namespace posixrt
