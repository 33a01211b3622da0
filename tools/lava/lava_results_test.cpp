/*
 * Drives read_lava_results and lava_run over the three shapes of input: a dispatcher log whose
 * console lines carry facts and exact verdicts, lava-run's bare log of one mapping per line, and
 * server results as REST JSON or a YAML export. It also checks that each refusal, whether from
 * reading or converting, carries its expected message.
 */
#include "lava_results.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

// As the dispatcher writes its log: one flow mapping per line, every scalar
// double-quoted; the console's lines are "target" entries.
const char* kLog =
    R"(- {"dt": "2026-12-12T20:00:00.1", "lvl": "info", "msg": "start: 0 validate"}
- {"dt": "2026-12-12T20:00:01.1", "lvl": "target", "msg": "posixrt-lava target arm-musl-linux"}
- {"dt": "2026-12-12T20:00:01.1", "lvl": "target", "msg": "posixrt-lava libc musl"}
- {"dt": "2026-12-12T20:00:01.1", "lvl": "target", "msg": "posixrt-lava kernel Linux 6.1.0-58-armmp armv7l\r"}
- {"dt": "2026-12-12T20:00:02.1", "lvl": "target", "msg": "<LAVA_SIGNAL_TESTCASE TEST_CASE_ID=sigaction.1-1 RESULT=pass MEASUREMENT=0.010 UNITS=seconds>"}
- {"dt": "2026-12-12T20:00:02.1", "lvl": "results", "msg": {"definition": "0_posixrt", "case": "sigaction.1-1", "result": "pass", "measurement": 0.01, "units": "seconds"}}
- {"dt": "2026-12-12T20:00:02.2", "lvl": "target", "msg": "posixrt-lava NOTRUN mq_open/2-2: not started: \"x\" \u00e9"}
- {"dt": "2026-12-12T20:00:02.2", "lvl": "results", "msg": {"definition": "0_posixrt", "case": "mq_open.2-2", "result": "unknown", "measurement": 0.0, "units": "seconds"}}
- {"dt": "2026-12-12T20:00:02.3", "lvl": "results", "msg": {"definition": "0_posixrt", "case": "sched_setparam.9-1", "result": "skip", "measurement": 1.5, "units": "seconds"}}
- {"dt": "2026-12-12T20:00:03.1", "lvl": "results", "msg": {"definition": "0_posixrt", "case": "posixrt-baseline", "result": "pass", "measurement": 14.25, "units": "seconds"}}
- {"dt": "2026-12-12T20:00:04.1", "lvl": "results", "msg": {"definition": "lava", "case": "job", "result": "pass"}}
)";

TEST(LavaResults, JobLogGivesRecordsFactsAndExactVerdicts) {
  Expected<LavaJob> job = read_lava_results(kLog);
  ASSERT_TRUE(job) << job.error();
  // LavaWhere fields are target, libc, kernel and device; only the device is given, so the rest
  // come from the console.
  Expected<LavaRun> run = lava_run(*job, {"", "", "", "qemu-posixrt"});
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->info.target, "arm-musl-linux");
  EXPECT_EQ(run->info.libc, "musl");
  // The log's kernel line ends in "\r", which reading trims.
  EXPECT_EQ(run->info.kernel, "Linux 6.1.0-58-armmp armv7l");
  EXPECT_EQ(run->info.host, "qemu-posixrt");
  EXPECT_EQ(run->baseline, "pass");
  EXPECT_DOUBLE_EQ(run->info.seconds, 14.25);
  // Four results cases, minus the baseline case, give three records. LAVA's own "job" case was
  // never read.
  ASSERT_EQ(run->records.size(), 3u);
  const Record& mq = run->records[0];
  EXPECT_EQ(mq.id, "mq_open/2-2");
  EXPECT_EQ(mq.interface, "mq_open");
  // A console NOTRUN note overrides LAVA's "unknown", and the two agree under lava_result.
  EXPECT_EQ(mq.verdict, Verdict::NotRun);  // the console says more than "unknown"
  EXPECT_EQ(mq.reason, "not started: \"x\" \xc3\xa9");
  EXPECT_EQ(run->records[1].id, "sched_setparam/9-1");
  // A skip with no console note becomes Unsupported, and its measurement is kept.
  EXPECT_EQ(run->records[1].verdict, Verdict::Unsupported);
  EXPECT_DOUBLE_EQ(run->records[1].seconds, 1.5);
  EXPECT_EQ(run->records[2].verdict, Verdict::Pass);
  // What is given wins over what the job says.
  Expected<LavaRun> given = lava_run(*job, {"arm-musl-linux-rt", "", "Linux 6.1 rt", ""});
  ASSERT_TRUE(given);
  EXPECT_EQ(given->info.target, "arm-musl-linux-rt");
  EXPECT_EQ(given->info.kernel, "Linux 6.1 rt");
}

// lava-run's own log has no "- ": one mapping a line.
TEST(LavaResults, LavaRunLogOfOneMappingALine) {
  const std::string log = kLog;
  std::string bare;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    // Drops each line's leading "- " and keeps the rest, newline included, since the copy runs to
    // end + 1.
    bare += log.substr(at + 2, end - at - 1);
    at = end + 1;
  }
  Expected<LavaJob> job = read_lava_results(bare);
  ASSERT_TRUE(job) << job.error();
  // The baseline case still counts as a case here; only lava_run sets it apart.
  EXPECT_EQ(job->cases.size(), 4u);
  EXPECT_EQ(job->facts.at("kernel"), "Linux 6.1.0-58-armmp armv7l");
  Expected<LavaJob> broken = read_lava_results(bare + "{\"lvl\": [\n");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error().find("line 12 is not a log entry"), std::string::npos) << broken.error();
}

TEST(LavaResults, ServerResultsWithoutTheConsole) {
  // The same three tests in both forms, with measurements given as a string, null or absent; both
  // must give the same run.
  const char* rest = R"({"count": 3, "next": null, "results": [
    {"id": 1, "name": "sigaction.1-1", "result": "pass", "measurement": "0.0100000000",
     "unit": "seconds", "suite": "0_posixrt"},
    {"id": 2, "name": "sigaction.2-1", "result": "fail", "measurement": null, "suite": "0_posixrt"},
    {"id": 3, "name": "timer_create.1-1", "result": "unknown", "suite": "0_posixrt"},
    {"id": 4, "name": "job", "result": "pass", "suite": "lava"}]})";
  const char* yaml_export =
      "- {name: sigaction.1-1, result: pass, measurement: '0.01', suite: 0_posixrt}\n"
      "- {name: sigaction.2-1, result: fail, suite: 0_posixrt}\n"
      "- {name: timer_create.1-1, result: unknown, suite: 0_posixrt}\n"
      "- {name: job, result: pass, suite: lava}\n";
  for (const char* text : {rest, yaml_export}) {
    Expected<LavaJob> job = read_lava_results(text);
    ASSERT_TRUE(job) << job.error();
    // Neither form has console facts, so without a given target the conversion is refused.
    Expected<LavaRun> no_target = lava_run(*job, {});
    ASSERT_FALSE(no_target);
    EXPECT_NE(no_target.error().find("--target"), std::string::npos);
    Expected<LavaRun> run = lava_run(*job, {"arm-musl-linux", "musl", "", "board-7"});
    ASSERT_TRUE(run) << run.error();
    ASSERT_EQ(run->records.size(), 3u);
    EXPECT_EQ(run->records[0].verdict, Verdict::Pass);
    // The string measurement "0.0100000000" reads as 0.01 through seconds_of.
    EXPECT_DOUBLE_EQ(run->records[0].seconds, 0.01);
    EXPECT_EQ(run->records[1].verdict, Verdict::Fail);
    EXPECT_EQ(run->records[2].id, "timer_create/1-1");
    // "unknown" with no console note becomes Unresolved.
    EXPECT_EQ(run->records[2].verdict, Verdict::Unresolved);
    // Neither input has a posixrt-baseline case.
    EXPECT_FALSE(run->baseline);
  }
}

TEST(LavaResults, RefusesWhatIsNotOneRunOfTests) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{a: [", "not YAML or JSON"},
      {"{\"results\": 3}", "neither a LAVA job log"},
      {"- {name: a b, result: pass}", "is not a posixrt test's name"},
      {"- {name: a.1, result: maybe}", "'maybe' is not a LAVA result"},
      {"- {name: a.1, result: pass}\n- {name: a.1, result: fail}", "has two results"},
      {"- {name: job, result: pass, suite: lava}", "holds no posixrt test results"},
      {"- {lvl: target, msg: 'posixrt-lava FAIL a/1: x'}\n"
       "- {lvl: results, msg: {definition: 0_p, case: a.1, result: skip}}",
       "LAVA says skip but the console says FAIL"},
  };
  for (const auto& c : cases) {
    Expected<LavaJob> job = read_lava_results(c.text);
    std::string error = job ? "" : job.error();
    if (job) {
      // Conversion runs only when reading succeeded, with target "t" so the target check does not
      // mask the expected error.
      Expected<LavaRun> run = lava_run(*job, {"t", "", "", ""});
      ASSERT_FALSE(run) << c.text;
      error = run.error();
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
  }
}

}  // namespace
}  // namespace posixrt
