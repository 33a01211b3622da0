/*
 * Tests baseline parsing, its bounds and error messages, and its warnings for ids the tree lacks.
 * It also tests which records count as differences and how each difference line is labelled.
 * kKnown stands for the tree's test ids throughout.
 */
#include "baseline.h"

#include <gtest/gtest.h>

#include "files.h"

namespace posixrt {
namespace {

// Unknown ids are compared with these three when closest ids are suggested.
const std::vector<std::string> kKnown = {"sigaction/1-1", "sigaction/4-58", "kill/4-1"};

TEST(Baseline, ParsesVerdictsAndDefaultsToPass) {
  // Covers spaces before a '#' reason, a tab between the words, a comment-only line and a blank
  // line.
  Expected<Baseline> parsed = parse_baseline(
      "# arm-musl\nsigaction/4-58 FAIL   # known\n\nkill/4-1\tUNSUPPORTED\n", "b.txt", kKnown);
  ASSERT_TRUE(parsed) << parsed.error();
  const Baseline& b = *parsed;
  EXPECT_EQ(b.expect("sigaction/4-58"), Verdict::Fail);
  EXPECT_EQ(b.expect("kill/4-1"), Verdict::Unsupported);
  EXPECT_EQ(b.expect("sigaction/1-1"), Verdict::Pass);
  EXPECT_EQ(b.reasons.at("sigaction/4-58"), "known");
  EXPECT_EQ(b.reasons.count("kill/4-1"), 0u);  // a comment on a line of its own is no reason
}

TEST(Baseline, MalformedLinesAreClearErrors) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"sigaction/1-1\n", "b.txt:1: expected 'TEST-ID VERDICT'"},
      {"sigaction/1-1 PASS extra\n", "b.txt:1: expected 'TEST-ID VERDICT'"},
      {"\nsigaction/1-1 FIAL\n",
       "b.txt:2: 'FIAL' is not a verdict (PASS, FAIL, UNRESOLVED, UNSUPPORTED)"},
      {"sigaction/1-1 NOTRUN\n", "b.txt:1: 'NOTRUN' is not a verdict"},
      {"sigacton/1-1 FAIL\nsigacton/1-1 FAIL\n", "b.txt:2: second line for sigacton/1-1"},
      {"kill/4-1 PASS\nkill/4-1 FAIL\n", "b.txt:2: second line for kill/4-1"},
  };
  // Errors are matched as prefixes (rfind at 0), so a case may give only the start of the message.
  // The repeated unknown "sigacton/1-1" shows that duplicates are refused even for ids the tree
  // lacks.
  for (const auto& c : cases) {
    Expected<Baseline> b = parse_baseline(c.text, "b.txt", kKnown);
    ASSERT_FALSE(b) << c.text;
    EXPECT_EQ(b.error().rfind(c.error, 0), 0u) << b.error();
  }
  // Bounds: a line, and the number of lines (comments count: they are read).
  Expected<Baseline> wide =
      parse_baseline("kill/4-1 FAIL # " + std::string(kListLineBytes, 'x') + "\n", "b.txt", kKnown);
  ASSERT_FALSE(wide);
  EXPECT_EQ(wide.error(), "b.txt:1: longer than the limit of 4096 bytes");
  std::string many;
  // i runs through kListLines, giving 20001 lines of "#", one past the limit.
  for (std::size_t i = 0; i <= kListLines; ++i) many += "#\n";
  Expected<Baseline> tall = parse_baseline(many, "b.txt", kKnown);
  ASSERT_FALSE(tall);
  EXPECT_EQ(tall.error(), "b.txt: more than the limit of 20000 lines");
  Expected<Baseline> missing = read_baseline("/nonexistent/baseline", kKnown);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "/nonexistent/baseline: cannot be read: No such file or directory");
  // A directory is no empty baseline.
  Expected<Baseline> directory = read_baseline("/tmp", kKnown);
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error(),
            "/tmp: is a directory; a baseline is a file of 'TEST-ID VERDICT' lines");
}

// Tests the tree does not have are said, one line each, and expect nothing.
TEST(Baseline, TestsNotInTheTreeAreWarningsEach) {
  Expected<Baseline> b = parse_baseline(
      "sigacton/1-1 FAIL\nsigaction/4-58 FAIL\nmq_open/2-2 UNSUPPORTED # gone\n", "b.txt", kKnown);
  ASSERT_TRUE(b) << b.error();
  // The order of the suggestions differs between the two ids, so it follows each id's closeness
  // rather than the order of kKnown.
  EXPECT_EQ(b->unknown, (std::vector<std::string>{
                            "b.txt:1: 'sigacton/1-1' names no test of this tree (ignored); "
                            "closest known: sigaction/1-1 sigaction/4-58 kill/4-1",
                            "b.txt:3: 'mq_open/2-2' names no test of this tree (ignored); "
                            "closest known: kill/4-1 sigaction/1-1 sigaction/4-58"}));
  EXPECT_EQ(b->expected.size(), 1u);
  // An ignored id falls back to PASS, whatever verdict its line gave.
  EXPECT_EQ(b->expect("sigacton/1-1"), Verdict::Pass);
  EXPECT_EQ(b->reasons.count("mq_open/2-2"), 0u);

  // Closest ids for the first twenty only, and never for an id no known one is near.
  std::string many = std::string(300, 'x') + "/1-1 FAIL\n";
  for (int i = 0; i < 21; ++i) many += "sigacton/" + std::to_string(i) + "-1 FAIL\n";
  Expected<Baseline> lots = parse_baseline(many, "b.txt", kKnown);
  ASSERT_TRUE(lots) << lots.error();
  // One far-off id plus 21 near ones makes 22 warnings.
  ASSERT_EQ(lots->unknown.size(), 22u);
  EXPECT_EQ(lots->unknown[0].find("closest"), std::string::npos) << lots->unknown[0];
  // unknown[19] was made while 19 warnings existed, still under 20, so it has suggestions.
  EXPECT_NE(lots->unknown[19].find("closest known: "), std::string::npos) << lots->unknown[19];
  // unknown[20] was made with 20 warnings already present, so no suggestions were computed.
  EXPECT_EQ(lots->unknown[20].find("closest"), std::string::npos) << lots->unknown[20];
}

TEST(Baseline, DifferencesBothWaysButNotTestsNotRun) {
  Expected<Baseline> parsed = parse_baseline("sigaction/4-58 FAIL\n", "b", kKnown);
  ASSERT_TRUE(parsed) << parsed.error();
  const Baseline& b = *parsed;
  auto rec = [](const char* id, Verdict v) {
    Record r;
    r.id = id;
    r.verdict = v;
    return r;
  };
  // kill/4-1 appears twice: PASS matches its default, and NOTRUN does not count. sigaction/1-1
  // gives FAIL against its default PASS, so it counts.
  auto d =
      differences(b, {rec("sigaction/4-58", Verdict::Pass), rec("sigaction/1-1", Verdict::Fail),
                      rec("kill/4-1", Verdict::Pass), rec("kill/4-1", Verdict::NotRun)});
  // The differences come out in the order of the records.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].id, "sigaction/4-58");
  EXPECT_EQ(d[0].expected, Verdict::Fail);
  EXPECT_EQ(d[0].got, Verdict::Pass);
  EXPECT_EQ(d[1].id, "sigaction/1-1");
  EXPECT_EQ(d[1].got, Verdict::Fail);
}

TEST(Baseline, EachDifferenceIsLabelledByWhereItWent) {
  struct Case {
    Verdict expected, got;
    const char* line;
  } cases[] = {
      {Verdict::Fail, Verdict::Pass, "newly passing: a/1-1 expected FAIL, got PASS"},
      {Verdict::Unresolved, Verdict::Pass, "newly passing: a/1-1 expected UNRESOLVED, got PASS"},
      {Verdict::Pass, Verdict::Fail, "newly failing: a/1-1 expected PASS, got FAIL"},
      {Verdict::Pass, Verdict::Unsupported, "newly failing: a/1-1 expected PASS, got UNSUPPORTED"},
      {Verdict::Fail, Verdict::Unresolved, "changed: a/1-1 expected FAIL, got UNRESOLVED"},
      {Verdict::Unresolved, Verdict::Fail, "changed: a/1-1 expected UNRESOLVED, got FAIL"},
      {Verdict::Unsupported, Verdict::Fail, "changed: a/1-1 expected UNSUPPORTED, got FAIL"},
  };
  // Each Difference is built in place from its id, expected verdict and got verdict.
  for (const auto& c : cases) EXPECT_EQ(difference_line({"a/1-1", c.expected, c.got}), c.line);
}

}  // namespace
}  // namespace posixrt
