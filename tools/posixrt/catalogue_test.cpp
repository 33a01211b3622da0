/*
 * Tests the catalogue parser and the mismatch check. The cases are a well-formed text with a
 * comment line and a blank line, each kind of malformed line in turn, a repeated id, and a program
 * list that disagrees with the catalogue in both directions.
 */
#include "catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace posixrt {
namespace {

TEST(Catalogue, ReadsLinesAndSkipsComments) {
  // The header comment and the blank line add neither entries nor errors, and "yes" in the slow
  // column becomes true.
  Catalogue c = parse_catalogue(
      "# test id\tinterface\tsubsystem\tslow\tassertion\n"
      "sigaction/1-1\tsigaction\tsignal\tno\tA handler runs.\n"
      "\n"
      "clock_gettime/3-1\tclock_gettime\tclock\tyes\tTime moves on.\n");
  EXPECT_TRUE(c.errors.empty());
  ASSERT_EQ(c.entries.size(), 2u);
  const CatalogueEntry* e = c.find("clock_gettime/3-1");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->interface, "clock_gettime");
  EXPECT_EQ(e->subsystem, "clock");
  EXPECT_TRUE(e->slow);
  EXPECT_EQ(e->assertion, "Time moves on.");
  EXPECT_FALSE(c.find("nope/1-1"));
}

TEST(Catalogue, MalformedLinesAreReportedByNumber) {
  struct Case {
    const char* line;
    const char* complaint;
  } cases[] = {
      {"sigaction/1-1\tsigaction\tsignal\tno", "5 tab-separated fields"},
      {"sigaction-1-1\tsigaction\tsignal\tno\tx", "not a test id"},
      {"sigaction/1-1\tkill\tsignal\tno\tx", "does not match"},
      {"sigaction/1-1\tsigaction\tsignals\tno\tx", "unknown subsystem"},
      {"sigaction/1-1\tsigaction\tsignal\tmaybe\tx", "slow must be yes or no"},
      {"sigaction/1-1\tsigaction\tsignal\tno\t", "no assertion"},
  };
  for (const auto& c : cases) {
    Catalogue cat = parse_catalogue(std::string("# head\n") + c.line + "\n");
    // Each case breaks exactly one rule, so exactly one error is expected.
    ASSERT_EQ(cat.errors.size(), 1u) << c.line;
    EXPECT_NE(cat.errors[0].find("line 2"), std::string::npos) << cat.errors[0];
    EXPECT_NE(cat.errors[0].find(c.complaint), std::string::npos) << cat.errors[0];
  }
  // Two lines for one id give one error; the entry from the first line stays.
  Catalogue twice = parse_catalogue("a/1-1\ta\tsignal\tno\tx\na/1-1\ta\tsignal\tno\ty\n");
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_NE(twice.errors[0].find("second line"), std::string::npos);
}

TEST(Catalogue, MismatchesWithThePrograms) {
  Catalogue cat = parse_catalogue("a/1-1\ta\tsignal\tno\tx\nb/1-1\tb\tsignal\tno\ty\n");
  // Messages for programs come first, in program order, then messages for catalogue lines, in the
  // map's id order.
  auto m = catalogue_mismatches(cat, {"a/1-1", "c/2-1"});
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], "c/2-1: program has no catalogue line");
  EXPECT_EQ(m[1], "b/1-1: catalogue line names no program");
}

}  // namespace
}  // namespace posixrt
