/*
 * Tests compare_reports on small reports built in memory: which tests count as differing, how the
 * table lays out its columns, how repeated runs of one test are folded, and the error text for
 * input that is not a report. Each test asserts on the Expected before dereferencing it, so a
 * failed parse prints its message instead of crashing.
 */
#include "compare.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

// Builds a minimal report: target and libc for the column label, and one record per (id, verdict)
// pair in the order given. The strings go in unescaped, so they must hold no quote or backslash.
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
  Expected<Comparison> c = compare_reports(
      report("host", "glibc", {{"a/1-1", "PASS"}, {"b/1-1", "PASS"}, {"c/1-1", "FAIL"}}), "a.json",
      report("arm-musl", "musl", {{"a/1-1", "PASS"}, {"b/1-1", "FAIL"}, {"d/1-1", "PASS"}}),
      "b.json");
  ASSERT_TRUE(c) << c.error();
  // The ids across both reports are a, b, c and d. a/1-1 agrees, b/1-1 differs, and c and d are
  // each in one run only, which also counts as differing: 3 of 4.
  EXPECT_EQ(c->differing, 3);
  EXPECT_EQ(c->table,
            "test id  host (glibc)  arm-musl (musl)\n"
            "b/1-1    PASS          FAIL\n"
            "c/1-1    FAIL          -\n"
            "d/1-1    -             PASS\n"
            "3 of 4 tests differ (\"-\": not in that run)\n");
}

TEST(Compare, RepeatedRunsThatDisagreeShowBothVerdicts) {
  Expected<Comparison> c =
      compare_reports(report("host", "glibc", {{"a/1-1", "PASS"}, {"a/1-1", "FAIL"}}), "x.json",
                      report("host", "glibc", {{"a/1-1", "PASS"}}), "y.json");
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->differing, 1);
  // Two verdicts for one id in one report are joined by '/', and {PASS, FAIL} against {PASS}
  // counts as a difference.
  EXPECT_NE(c->table.find("PASS/FAIL"), std::string::npos) << c->table;
  EXPECT_NE(c->table.find("x.json"), std::string::npos) << "same target: label by file";

  // The same verdicts in another order, or repeated, are the same result.
  Expected<Comparison> same = compare_reports(
      report("host", "glibc", {{"a/1-1", "PASS"}, {"a/1-1", "FAIL"}, {"a/1-1", "PASS"}}), "x.json",
      report("host", "glibc", {{"a/1-1", "FAIL"}, {"a/1-1", "PASS"}}), "y.json");
  ASSERT_TRUE(same) << same.error();
  EXPECT_EQ(same->differing, 0) << same->table;
  Expected<Comparison> three = compare_reports(
      report("host", "glibc", {{"a/1-1", "UNRESOLVED"}, {"a/1-1", "FAIL"}, {"a/1-1", "PASS"}}),
      "x.json", report("host", "glibc", {{"a/1-1", "FAIL"}}), "y.json");
  ASSERT_TRUE(three) << three.error();
  // Joined verdicts come out in one fixed order, not record order: UNRESOLVED, FAIL, PASS in gives
  // PASS/FAIL/UNRESOLVED out.
  EXPECT_NE(three->table.find("PASS/FAIL/UNRESOLVED"), std::string::npos) << three->table;
}

TEST(Compare, UnreadableReportsAreErrors) {
  struct Case {
    const char* a;
    const char* b;
    const char* error;
  } cases[] = {
      {"{", "{}", "a.json: not a JSON report: expected a member name at byte 1"},
      {"{}", "{}", "a.json: not a posixrt report (no \"records\" array)"},
      {"{\"records\": [{}]}", "{}", "a.json: a record without \"id\" or \"verdict\""},
      // The second report is read as strictly as the first.
      {"{\"records\": []}", "[", "b.json: not a JSON report: unexpected end at byte 1"},
  };
  for (const auto& c : cases) {
    Expected<Comparison> broken = compare_reports(c.a, "a.json", c.b, "b.json");
    ASSERT_FALSE(broken) << c.a << " " << c.b;
    EXPECT_EQ(broken.error(), c.error);
  }
}

}  // namespace
}  // namespace posixrt
