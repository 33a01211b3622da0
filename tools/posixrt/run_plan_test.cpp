/*
 * Tests the run planner. planned_jobs turns trees into an ordered job list with one entry per run,
 * and plan_text renders it as a dry-run listing. tests_to_rerun reads a JSON run report and
 * returns the ids to run again. It also rejects reports that are for another target, have the
 * wrong format, or are malformed, giving an error that starts with a fixed text.
 */
#include "run_plan.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

TEST(RunPlan, LongestExpectedFirstEveryRunListed) {
  ExecTree tree;
  tree.target.name = "host";
  // Catalogue lines are tab separated: id, interface, subsystem, a slow flag, assertion. Only b is
  // marked slow and only c has a measured duration.
  tree.catalogue = parse_catalogue(
      "a/1-1\ta\tsignal\tno\tQuick.\nb/1-1\tb\tsignal\tyes\tSlow.\n"
      "c/1-1\tc\tsignal\tno\tMeasured.\n");
  tree.ids = {"a/1-1", "b/1-1", "c/1-1"};
  tree.durations = {{"c/1-1", 7.5}};
  // Three tests with two repeats each give six jobs.
  std::vector<PlannedJob> jobs = planned_jobs({tree}, 2);
  ASSERT_EQ(jobs.size(), 6u);
  std::vector<std::string> order;
  for (const auto& j : jobs) order.push_back(j.id + "#" + std::to_string(j.run));
  // The measured test comes first, then the slow one, then the rest, and every test's run 1 comes
  // before any run 2.
  EXPECT_EQ(order, (std::vector<std::string>{"c/1-1#1", "b/1-1#1", "a/1-1#1", "c/1-1#2", "b/1-1#2",
                                             "a/1-1#2"}));
  std::string text = plan_text(jobs, false);
  EXPECT_EQ(text.substr(0, text.find('\n')), "c/1-1      7.50 s");
  EXPECT_NE(text.find("a/1-1 (run 2)"), std::string::npos) << text;
  EXPECT_NE(text.find("\n3 tests, 6 runs would run (longest expected 7.50 s); nothing started\n"),
            std::string::npos)
      << text;
  // With true as the second argument, each line starts with the target name.
  EXPECT_EQ(plan_text({jobs[0]}, true).substr(0, 11), "host  c/1-1");
}

TEST(RunPlan, RerunTakesTheTestsNotPassOfAReportOfTheSameTarget) {
  const std::string report = R"({"format": "posixrt-run-1", "target": "host", "records": [
    {"id": "a/1-1", "run": 1, "verdict": "PASS"},
    {"id": "b/1-1", "run": 1, "verdict": "PASS"}, {"id": "b/1-1", "run": 2, "verdict": "FAIL"},
    {"id": "c/1-1", "run": 1, "verdict": "NOTRUN"}, {"id": "d/1-1", "run": 1, "verdict": "UNSUPPORTED"}]})";
  Expected<std::vector<std::string>> again = tests_to_rerun(report, "host");
  ASSERT_TRUE(again) << again.error();
  // A test comes back if any of its runs was not PASS: b passed once and then failed, and
  // UNSUPPORTED also counts. a passed in its only run and is left out.
  EXPECT_EQ(*again, (std::vector<std::string>{"b/1-1", "c/1-1", "d/1-1"}));

  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {report, "a report of target 'host', not of arm-musl"},
      {"{\"format\": \"posixrt-matrix-1\"}", "not a run report"},
      {"\x01\x02garbage", "not JSON: "},
      {"[]", "not a run report"},
      {R"({"format": "posixrt-run-1", "target": "arm-musl"})",
       "a run report needs a \"records\" array"},
      {R"({"format": "posixrt-run-1", "target": "arm-musl", "records": [{"id": "a/1-1"}]})",
       "a record without an id or a verdict"},
  };
  for (const auto& c : cases) {
    Expected<std::vector<std::string>> got = tests_to_rerun(c.text, "arm-musl");
    ASSERT_FALSE(got) << c.error;
    // rfind(prefix, 0) == 0 holds only when the error begins with the expected text, so whatever
    // follows it, such as the JSON parser's detail, is free.
    EXPECT_EQ(got.error().rfind(c.error, 0), 0u) << got.error();
  }
}

}  // namespace
}  // namespace posixrt
