/*
 * Checks that a report written by json_report reads back field for field, covering defaults left
 * unset in two of its records. Also checks that text which is not a posixrt-run-1 report with
 * valid records is refused.
 */
#include "run_report.h"

#include <gtest/gtest.h>

#include "report_json.h"

namespace posixrt {
namespace {

TEST(RunReport, ReadsBackEveryFieldTheJsonReportWrites) {
  RunInfo info;
  info.target = "arm-musl-linux";
  info.libc = "musl";
  info.kernel = "Linux 6.1.0-58-armmp armv7l";
  info.host = "posixrt-guest";
  info.started = "2026-12-12T20:00:00Z";
  info.seconds = 7.25;
  info.output_cap = 4096;
  Record a;
  a.id = "sigaction/1-1";
  a.interface = "sigaction";
  a.subsystem = "signal";
  a.assertion = "An assertion \"quoted\"";
  a.verdict = Verdict::Fail;
  a.reason = "exit status 1";
  a.exit_status = 1;
  a.seconds = 0.125;
  a.pid = 42;
  // The newline and the control byte make the output pass through JSON escaping and back.
  a.out = "line\n\x01";
  a.err = "err";
  a.err_truncated = true;
  a.leaks = {"/q_42"};
  // b and c set only a few fields, so their defaults travel through the writer and the parser.
  Record b;
  b.id = "kill/2-1";
  b.run = 2;
  b.verdict = Verdict::NotRun;
  Record c;
  c.id = "raise/1-1";
  c.verdict = Verdict::Unresolved;
  c.signal = 11;
  auto back = parse_run_report(json_report(info, {a, b, c}));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->info.target, info.target);
  EXPECT_EQ(back->info.libc, info.libc);
  EXPECT_EQ(back->info.kernel, info.kernel);
  EXPECT_EQ(back->info.host, info.host);
  EXPECT_DOUBLE_EQ(back->info.seconds, 7.25);
  ASSERT_EQ(back->records.size(), 3u);
  const Record& r = back->records[0];
  EXPECT_EQ(r.id, a.id);
  EXPECT_EQ(r.run, 1);
  EXPECT_EQ(r.interface, a.interface);
  EXPECT_EQ(r.subsystem, a.subsystem);
  EXPECT_EQ(r.assertion, a.assertion);
  EXPECT_EQ(r.verdict, Verdict::Fail);
  EXPECT_EQ(r.reason, a.reason);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_DOUBLE_EQ(r.seconds, 0.125);
  EXPECT_EQ(r.out, a.out);
  EXPECT_EQ(r.err, a.err);
  EXPECT_FALSE(r.out_truncated);
  EXPECT_TRUE(r.err_truncated);
  EXPECT_EQ(r.leaks, a.leaks);
  EXPECT_EQ(back->records[1].run, 2);
  EXPECT_EQ(back->records[1].verdict, Verdict::NotRun);
  EXPECT_EQ(back->records[2].signal, 11);
  EXPECT_EQ(back->records[2].exit_status, -1);
}

TEST(RunReport, RefusesWhatIsNotARunReport) {
  // In order: no text, cut-off JSON, another format, no records array, a misspelled verdict, and a
  // record with neither id nor run.
  for (const char* text : {"", "{", "{\"format\": \"posixrt-matrix-1\", \"records\": []}",
                           "{\"format\": \"posixrt-run-1\"}",
                           "{\"format\": \"posixrt-run-1\", \"records\": [{\"id\": \"a/1-1\", "
                           "\"run\": 1, \"verdict\": \"PAS\"}]}",
                           "{\"format\": \"posixrt-run-1\", \"records\": [{\"verdict\": "
                           "\"PASS\"}]}"})
    EXPECT_FALSE(parse_run_report(text)) << text;
}

}  // namespace
}  // namespace posixrt
