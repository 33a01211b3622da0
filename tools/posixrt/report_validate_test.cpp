/*
 * Tests the report validator. It checks that what json_report and matrix_json write is accepted,
 * and that each kind of malformed run or matrix document is refused with an exact message saying
 * where. A known-good run report is built from two records, and each case edits its text by
 * replacing one fragment, so only one member is wrong at a time. Further tests check the matrix
 * target facts, the record and target count limits, and that read_report names the file and the
 * size limit.
 */
#include "report_validate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "files.h"
#include "matrix.h"
#include "report_json.h"
#include "report_matrix_json.h"

namespace posixrt {
namespace {

// The id's part before '/' becomes the interface. Output with a byte that is not valid UTF-8,
// markup in the assertion, and a leak entry make the valid case cover more than plain ASCII. The
// exit status is 0 for Pass and 1 otherwise.
Record record(const std::string& id, Verdict v) {
  Record r;
  r.id = id;
  r.interface = id.substr(0, id.find('/'));
  r.subsystem = "signal";
  r.assertion = "It <b>works</b>.";
  r.verdict = v;
  r.exit_status = v == Verdict::Pass ? 0 : 1;
  r.out = "out\xff\n";
  r.leaks = {"/q1"};
  return r;
}

std::string run_report() {
  RunInfo info;
  info.target = "host";
  info.libc = "glibc";
  // A non-zero interrupt signal makes "interrupted" a name rather than null, so the signal form is
  // exercised.
  info.interrupt_signal = 2;
  info.output_cap = 1 << 20;
  return json_report(
      info, {record("sigaction/1-1", Verdict::Pass), record("sigaction/2-1", Verdict::Fail)});
}

// Replaces the first "from" in text with "to".
std::string edit(std::string text, const std::string& from, const std::string& to) {
  // A fragment that is not found fails the test with the fragment printed, and the text comes back
  // unchanged.
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ReportValidate, WhatTheWritersWriteIsValid) {
  EXPECT_TRUE(validate_report_text(run_report(), ReportKind::run).ok())
      << validate_report_text(run_report(), ReportKind::run).error();
  // A run rebuilt from a board farm's results, which do not say the cap.
  RunInfo farm;
  farm.target = "arm-musl-linux";
  farm.libc = "musl";
  Status from_farm = validate_report_text(json_report(farm, {}), ReportKind::run);
  EXPECT_TRUE(from_farm.ok()) << from_farm.error();
  Matrix m;
  // Fields in MatrixTarget order: name, libc, emulator, tree, baseline, seconds. The optional
  // facts are left at their defaults.
  m.targets = {{"host", "glibc", "", "build/host", "", 1},
               {"arm-musl", "musl", "qemu-arm", "t", "", 2}};
  MatrixRow row;
  row.id = "sigaction/1-1";
  // Two cells for two targets. The second stays absent and is written as null, which the validator
  // skips.
  row.cells.resize(2);
  row.cells[0].present = true;
  row.cells[0].record = record("sigaction/1-1", Verdict::Fail);
  // has_expected with the default expected value makes "expected" a verdict name instead of null.
  row.cells[0].has_expected = true;
  m.rows = {row};
  Status s = validate_report_text(matrix_json(m), ReportKind::matrix);
  EXPECT_TRUE(s.ok()) << s.error();
  // The one checked in for the browser test too.
  auto fixture = read_file(POSIXRT_TOOLS_SOURCE "/tests/fixtures/matrix.json");
  ASSERT_TRUE(fixture) << fixture.error();
  s = validate_report_text(*fixture, ReportKind::matrix);
  EXPECT_TRUE(s.ok()) << s.error();
  // One kind is not the other.
  EXPECT_FALSE(validate_report_text(matrix_json(m), ReportKind::run).ok());
}

TEST(ReportValidate, RefusesWhatNoWriterWritesSayingWhere) {
  const std::string good = run_report();
  const std::string big(kReportNameBytes + 1, 'x');
  struct Case {
    std::string text, error;
  } cases[] = {
      {"[1]", "the document: not an object"},
      {"{\"a\": 1", "not JSON: expected ',' or '}' at byte 7"},
      {edit(good, "posixrt-run-1", "posixrt-run-2"),
       "format: 'posixrt-run-2', not 'posixrt-run-1'"},
      {edit(good, "\"target\": \"host\"", "\"target\": 7"), "target: not a string"},
      {edit(good, "\"target\": \"host\"", "\"target\": \"" + big + "\""),
       "target: longer than the limit of 4096 bytes"},
      {edit(good, "\"verdict\": \"PASS\"", "\"verdict\": \"PAS\""),
       "records[0].verdict: 'PAS' is not a verdict (PASS, FAIL, UNRESOLVED, UNSUPPORTED, NOTRUN, "
       "MISSING)"},
      {edit(good, "\"id\": \"sigaction/1-1\"", "\"id\": \"<script>\""),
       "records[0].id: '<script>' is not a test id"},
      {edit(good, "\"id\": \"sigaction/1-1\"", "\"id\": \"a/b/c\""),
       "records[0].id: 'a/b/c' is not a test id"},
      {edit(good, "\"exit_status\": 0", "\"exit_status\": 1e300"),
       "records[0].exit_status: not an integer from 0 to 255"},
      {edit(good, "\"exit_status\": 0", "\"exit_status\": 2.5"),
       "records[0].exit_status: not an integer from 0 to 255"},
      {edit(good, "\"run\": 1", "\"run\": 0"),
       "records[0].run: not an integer from 1 to 2147483647"},
      {edit(good, "\"stdout_truncated\": false", "\"stdout_truncated\": 0"),
       "records[0].stdout_truncated: not true or false"},
      {edit(good, "\"leaks\": [\"/q1\"]", "\"leaks\": [1]"), "records[0].leaks[0]: not a string"},
      {edit(good, "\"signal\": null", "\"signal\": \"<b>\""),
       "records[0].signal: '<b>' is not a signal (SIGNAME or 'signal N')"},
      {edit(good, "\"run\": 1", "\"run\": 1, \"onclick\": \"x\""),
       "records[0]: unknown member \"onclick\""},
      {edit(good, "\"libc\"", "\"extra\": 1, \"libc\""), "the document: unknown member \"extra\""},
      {edit(good, ", \"reason\": \"\"", ""), "records[0]: no member \"reason\""},
      {"{\"format\": \"posixrt-run-1\"}", "target: no member \"target\""},
  };
  // ASSERT_FALSE prints the expected message if a case is wrongly accepted, then stops before
  // comparing the message.
  for (const auto& c : cases) {
    Status s = validate_report_text(c.text, ReportKind::run);
    ASSERT_FALSE(s.ok()) << c.error;
    EXPECT_EQ(s.error(), c.error);
  }
}

// A column's facts are optional (older matrices lack them) but typed.
TEST(ReportValidate, AMatrixColumnsFactsAreOptionalButTyped) {
  Matrix m;
  // All ten MatrixTarget fields are set, so every optional fact appears in the written text.
  m.targets = {
      {"arm-musl-linux", "musl", "", "t", "", 1, "Linux 6.1 armv7l", "1.2.3", "armhf", true}};
  const std::string good = matrix_json(m);
  EXPECT_TRUE(validate_report_text(good, ReportKind::matrix).ok());
  // Removing booted still validates, because the optional facts may be absent.
  EXPECT_TRUE(validate_report_text(edit(good, ", \"booted\": true", ""), ReportKind::matrix).ok());
  struct Case {
    std::string text, error;
  } cases[] = {
      {edit(good, "\"booted\": true", "\"booted\": \"yes\""),
       "targets[0].booted: not true or false"},
      {edit(good, "\"abi\": \"armhf\"", "\"abi\": 7"), "targets[0].abi: not a string"},
      {edit(good, "\"version\": \"1.2.3\"", "\"version\": null"),
       "targets[0].version: not a string"},
  };
  for (const auto& c : cases) {
    Status s = validate_report_text(c.text, ReportKind::matrix);
    ASSERT_FALSE(s.ok()) << c.error;
    EXPECT_EQ(s.error(), c.error);
  }
}

TEST(ReportValidate, BoundsTheNumberOfRecordsAndTargets) {
  std::string records;
  // kReportRecords + 1, that is 20001, bare numbers are put before the real records. The size
  // limit is checked before any entry, so the non-object entries never matter.
  for (std::size_t i = 0; i <= kReportRecords; ++i) records += i ? ",1" : "1";
  std::string run = edit(run_report(), "\"records\": [", "\"records\": [" + records + ",");
  EXPECT_EQ(validate_report_text(run, ReportKind::run).error(),
            "records: more than the limit of 20000 entries");
  std::string targets =
      "{\"format\": \"posixrt-matrix-1\", \"host\": \"\", \"started\": \"\", "
      "\"seconds\": 0, \"interrupted\": null, \"targets\": [";
  // 65 empty objects trip the target limit before any target's members are checked.
  for (std::size_t i = 0; i <= kReportTargets; ++i) targets += i ? ",{}" : "{}";
  EXPECT_EQ(validate_report_text(targets + "], \"tests\": []}", ReportKind::matrix).error(),
            "targets: more than the limit of 64 entries");
}

TEST(ReportValidate, ReadReportNamesTheFileAndTheLimit) {
  std::string path = testing::TempDir() + "/report_validate_test.json";
  {
    std::ofstream f(path);
    // The FAIL verdict belongs to the second record, so the error path is records[1].verdict.
    f << edit(run_report(), "\"verdict\": \"FAIL\"", "\"verdict\": \"<img src=x>\"");
  }
  auto r = read_report(path, ReportKind::run);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), path +
                           ": not a valid run report: records[1].verdict: '<img src=x>' is not "
                           "a verdict (PASS, FAIL, UNRESOLVED, UNSUPPORTED, NOTRUN, MISSING)");
  {
    std::ofstream f(path);
    // One byte over the limit of 64 << 20, which is 67108864. read_file refuses it before any
    // parsing.
    f << std::string(kReportFileBytes + 1, ' ');
  }
  r = read_report(path, ReportKind::run);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), path + ": larger than 67108864 bytes");
  // Removes the temporary file both cases wrote.
  std::remove(path.c_str());
}

}  // namespace
}  // namespace posixrt
