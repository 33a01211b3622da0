#include "compare.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

std::string report(const char* target, const char* libc,
                   std::vector<std::pair<const char*, const char*>> verdicts) {
  std::string o = std::string("{\"target\": \"") + target + "\", \"libc\": \"" + libc +
                  "\", \"records\": [";
  for (std::size_t i = 0; i < verdicts.size(); ++i)
    o += std::string(i ? "," : "") + "{\"id\": \"" + verdicts[i].first + "\", \"verdict\": \"" +
         verdicts[i].second + "\"}";
  return o + "]}";
}

TEST(Compare, ShowsOnlyDifferingTestsAsATable) {
  Comparison c = compare_reports(
      report("host", "glibc", {{"a/1-1", "PASS"}, {"b/1-1", "PASS"}, {"c/1-1", "FAIL"}}), "a.json",
      report("arm-musl", "musl", {{"a/1-1", "PASS"}, {"b/1-1", "FAIL"}, {"d/1-1", "PASS"}}),
      "b.json");
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.differing, 3);
  EXPECT_EQ(c.table,
            "test id  host (glibc)  arm-musl (musl)\n"
            "b/1-1    PASS          FAIL\n"
            "c/1-1    FAIL          -\n"
            "d/1-1    -             PASS\n"
            "3 of 4 tests differ (\"-\": not in that run)\n");
}

TEST(Compare, RepeatedRunsThatDisagreeShowBothVerdicts) {
  Comparison c = compare_reports(report("host", "glibc", {{"a/1-1", "PASS"}, {"a/1-1", "FAIL"}}),
                                 "x.json", report("host", "glibc", {{"a/1-1", "PASS"}}), "y.json");
  EXPECT_EQ(c.differing, 1);
  EXPECT_NE(c.table.find("PASS/FAIL"), std::string::npos) << c.table;
  EXPECT_NE(c.table.find("x.json"), std::string::npos) << "same target: label by file";

  // The same verdicts in another order, or repeated, are the same result.
  Comparison same = compare_reports(
      report("host", "glibc", {{"a/1-1", "PASS"}, {"a/1-1", "FAIL"}, {"a/1-1", "PASS"}}), "x.json",
      report("host", "glibc", {{"a/1-1", "FAIL"}, {"a/1-1", "PASS"}}), "y.json");
  EXPECT_EQ(same.differing, 0) << same.table;
  Comparison three = compare_reports(
      report("host", "glibc", {{"a/1-1", "UNRESOLVED"}, {"a/1-1", "FAIL"}, {"a/1-1", "PASS"}}),
      "x.json", report("host", "glibc", {{"a/1-1", "FAIL"}}), "y.json");
  EXPECT_NE(three.table.find("PASS/FAIL/UNRESOLVED"), std::string::npos) << three.table;
}

TEST(Compare, UnreadableReportsAreErrors) {
  EXPECT_NE(compare_reports("{", "a.json", "{}", "b.json").error.find("a.json: not a JSON report"),
            std::string::npos);
  EXPECT_NE(compare_reports("{}", "a.json", "{}", "b.json").error.find("no \"records\""),
            std::string::npos);
  EXPECT_NE(compare_reports("{\"records\": [{}]}", "a.json", "{}", "b.json")
                .error.find("without \"id\""),
            std::string::npos);
}

}  // namespace
}  // namespace posixrt
