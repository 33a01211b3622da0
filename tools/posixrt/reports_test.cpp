/*
 * Tests for the report writers and the console. They build five records, one per verdict, whose
 * output holds bytes that XML, YAML and terminals cannot carry raw, and check the JSON, JUnit,
 * TAP, log-directory, console and summary text. JSON is parsed back with parse_json. JUnit is
 * written to a temporary file and handed to an external python3 checker when python3 is present.
 * TAP streams go through check_tap14, which is itself tested against broken streams. Each helper
 * returns fresh values, so a test may change its own copy freely.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "atomic_file.h"
#include "console.h"
#include "files.h"
#include "json.h"
#include "report_json.h"
#include "report_junit.h"
#include "report_log_dir.h"
#include "report_tap.h"
#include "tap_check.h"

namespace posixrt {
namespace {

// Builds a record whose interface is the id up to its first '/', so "a/2-1" gives "a"; an id
// without '/' would keep the whole id, since substr stops at npos. The assertion mixes '<', '&',
// quotes and '#' so that each format's escaping shows.
Record rec(const char* id, Verdict v, const char* reason, int exit_status, int sig = 0) {
  Record r;
  r.id = id;
  r.interface = std::string(id).substr(0, std::string(id).find('/'));
  r.subsystem = "signal";
  r.assertion = "Something about <" + r.interface + "> & 'quotes' # hash";
  r.verdict = v;
  r.reason = reason;
  r.exit_status = exit_status;
  r.signal = sig;
  // 0.125 s is exact in binary, so the reports' millisecond rounding has nothing to vary.
  r.seconds = 0.125;
  return r;
}

// Records that exercise every outcome and every awkward byte.
std::vector<Record> sample() {
  // One record of each of the five verdicts, in id order; the JUnit counts and the TAP numbers
  // checked below depend on this order and count.
  std::vector<Record> v = {
      rec("a/1-1", Verdict::Pass, "", 0),
      rec("a/2-1", Verdict::Fail, "died by SIGSEGV (11)", -1, SIGSEGV),
      rec("b/1-1", Verdict::Unresolved, "unexpected exit status 3", 3),
      rec("b/2-1", Verdict::Unsupported, "exit status 4", 4),
      rec("c/1-1", Verdict::NotRun, "not started: run interrupted by SIGINT", -1),
  };
  // The crash record's stdout also ends in a CDATA terminator and a closing tag, which the XML
  // writer must not let through as markup.
  v[1].out = "ctl \x01\x1b[31m nul \x7f bad \xff utf8 \xc3\xa9\n]]> </system-out>";
  // A CR before LF, which the JSON report keeps as it is and the console escapes.
  v[1].err = "err\r\nmore\n";
  // Run 2 with a leak: this drives the ".run2.log" file name, the TAP " run 2" suffix and the JSON
  // "leaks" array.
  v[2].leaks = {"/mq_open_2-2_123"};
  v[2].run = 2;
  return v;
}

RunInfo info() {
  RunInfo i;
  i.target = "arm-musl";
  i.libc = "musl";
  i.host = "box";
  i.started = "2024-05-01T10:00:00Z";
  i.seconds = 4.5;
  // A run stopped by SIGINT: JSON writes it as "interrupted": "SIGINT" and TAP ends in a bail-out.
  i.interrupt_signal = SIGINT;
  i.output_cap = 1024;
  return i;
}

TEST(JsonReport, EveryRecordAndTheRunFacts) {
  std::string text = json_report(info(), sample());
  Expected<JsonValue> parsed = parse_json(text);
  ASSERT_TRUE(parsed) << parsed.error();
  const JsonValue& doc = *parsed;
  EXPECT_EQ(doc.text("target"), "arm-musl");
  EXPECT_EQ(doc.text("libc"), "musl");
  EXPECT_EQ(doc.text("host"), "box");
  EXPECT_EQ(doc.text("started"), "2024-05-01T10:00:00Z");
  EXPECT_EQ(doc.text("interrupted"), "SIGINT");
  const auto& records = doc.get("records")->array;
  ASSERT_EQ(records.size(), 5u);
  const JsonValue& crash = records[1];
  EXPECT_EQ(crash.text("id"), "a/2-1");
  EXPECT_EQ(crash.text("verdict"), "FAIL");
  // Exit status -1 with a signal comes out as null rather than -1, next to the signal's name and
  // number.
  EXPECT_EQ(crash.get("exit_status")->kind, JsonValue::Null);
  EXPECT_EQ(crash.text("signal"), "SIGSEGV");
  EXPECT_EQ(crash.get("signal_number")->number, 11);
  EXPECT_EQ(crash.text("reason"), "died by SIGSEGV (11)");
  // Compared with valid_utf8 of the raw bytes, so bad sequences are repaired in place and the
  // record is kept.
  EXPECT_EQ(crash.text("stdout"), valid_utf8(sample()[1].out));
  EXPECT_EQ(crash.text("stderr"), "err\r\nmore\n");
  EXPECT_EQ(crash.text("assertion"), sample()[1].assertion);
  EXPECT_EQ(records[0].get("exit_status")->number, 0);
  EXPECT_EQ(records[2].get("run")->number, 2);
  ASSERT_EQ(records[2].get("leaks")->array.size(), 1u);
  EXPECT_EQ(records[2].get("leaks")->array[0].string, "/mq_open_2-2_123");
  EXPECT_EQ(records[4].text("verdict"), "NOTRUN");
}

TEST(JunitReport, MapsVerdictsAndPassesTheFormatCheck) {
  std::string xml = junit_report(info(), sample());
  EXPECT_NE(xml.find("<failure message=\"died by SIGSEGV (11)\" type=\"FAIL\">"), std::string::npos);
  EXPECT_NE(xml.find("<error message=\"unexpected exit status 3\" type=\"UNRESOLVED\">"),
            std::string::npos);
  EXPECT_NE(xml.find("<skipped message=\"UNSUPPORTED: exit status 4\">Something about"),
            std::string::npos);
  EXPECT_NE(xml.find("<skipped message=\"NOTRUN: not started"), std::string::npos);
  // The two skipped are UNSUPPORTED and NOTRUN; a PASS adds to none of these counts.
  EXPECT_NE(xml.find("tests=\"5\" failures=\"1\" errors=\"1\" skipped=\"2\""), std::string::npos);
  // Every byte below 0x20 other than newline must be escaped away, tab and CR included.
  for (unsigned char c : xml) EXPECT_TRUE(c >= 0x20 || c == '\n') << "control byte " << int(c);

  std::string path = "/tmp/posixrt-junit-" + std::to_string(getpid()) + ".xml";
  ASSERT_TRUE(write_file_atomically(path, xml));
  std::string cmd = "python3 " POSIXRT_TOOLS_SOURCE "/tests/check_junit.py " + path;
  // The schema check needs python3; without it the test is skipped rather than failed.
  if (system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(system(cmd.c_str()), 0) << xml;
  unlink(path.c_str());
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search restarts at p + 1, so overlapping matches count: "aa" occurs twice in "aaa".
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(Reports, EveryRecordCarriesItsAssertion) {
  auto records = sample();
  std::string xml = junit_report(info(), records);
  // JUnit escapes '<' as &lt; inside the attribute, and it writes one such property per record.
  EXPECT_EQ(occurrences(xml, "<property name=\"assertion\" value=\"Something about &lt;"),
            records.size())
      << xml;
  std::string tap;
  for (std::size_t i = 0; i < records.size(); ++i) tap += tap_point(i + 1, records[i]);
  // TAP's YAML keeps '<' raw inside a double-quoted scalar, and the assertion comes straight after
  // the verdict.
  EXPECT_EQ(occurrences(tap, "\n  assertion: \"Something about <"), records.size()) << tap;
  EXPECT_NE(tap.find("ok 1 - a/1-1\n  ---\n  verdict: PASS\n  assertion: "), std::string::npos)
      << tap;
}

// Output no XML, YAML or terminal can carry as it stands: U+FFFE, U+FFFF, C1
// controls (U+0085, U+009B), stray bytes, and long lines of two-byte letters
// whose cuts fall inside a character.
TEST(Reports, AwkwardCharactersAreReplacedOrEscapedEverywhere) {
  Record r = rec("x/1-1", Verdict::Fail, "exit status 1", 1);
  std::string e = "\xc3\xa9";
  std::string long_line;
  for (int i = 0; i < 1001; ++i) long_line += e;  // 2002 bytes: cut at 2000 and at 200
  r.out = "nonchar \xef\xbf\xbe \xef\xbf\xbf c1 \xc2\x85 \xc2\x9b" "31m bad \xfe\n" + long_line;
  r.err = long_line.substr(1) + "\n";  // starts mid-character
  // Whatever form a report takes, it must be valid UTF-8 and hold none of the four sequences raw.
  auto clean = [](const std::string& text, const char* where) {
    EXPECT_EQ(valid_utf8(text), text) << where << ": not valid UTF-8";
    for (const char* bad : {"\xef\xbf\xbe", "\xef\xbf\xbf", "\xc2\x85", "\xc2\x9b"})
      EXPECT_EQ(text.find(bad), std::string::npos) << where;
  };

  std::string xml = junit_report(info(), {r});
  clean(xml, "junit");
  // JUnit writes the noncharacters as escape text rather than dropping them.
  EXPECT_NE(xml.find("nonchar \\ufffe \\uffff"), std::string::npos) << xml.substr(0, 2000);
  std::string path = "/tmp/posixrt-junit-awkward-" + std::to_string(getpid()) + ".xml";
  ASSERT_TRUE(write_file_atomically(path, xml));
  if (system("python3 -c '' 2>/dev/null") == 0) {
    std::string cmd = "python3 " POSIXRT_TOOLS_SOURCE "/tests/check_junit.py " + path;
    EXPECT_EQ(system(cmd.c_str()), 0);
  }
  unlink(path.c_str());

  std::string tap = tap_header(1) + tap_point(1, r);
  clean(tap, "tap");
  EXPECT_EQ(check_tap14(tap), "") << tap;
  // TAP writes C1 controls as \x escapes and a newline inside output as \n, and replaces the stray
  // byte.
  EXPECT_NE(tap.find("c1 \\x85 \\x9b31m bad \xef\xbf\xbd\\n"), std::string::npos) << tap;

  std::string entry = problem_entry(r);
  clean(entry, "console");
  EXPECT_NE(entry.find("c1 \\u0085 \\u009b31m bad \xef\xbf\xbd\n"), std::string::npos) << entry;
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += e;
  // 200 bytes of two-byte letters is exactly 100 of them, so the console's cut keeps whole
  // characters.
  EXPECT_NE(entry.find("out | " + hundred + "\n"), std::string::npos) << entry;
}

TEST(TapReport, IsTap14WithSkipsAndDiagnostics) {
  auto records = sample();
  std::string tap = tap_header(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) tap += tap_point(i + 1, records[i]);
  // The bail-out goes after every test point, just as the runner writes it only once execution
  // returns.
  tap += tap_bail_out(info());
  EXPECT_EQ(check_tap14(tap), "") << tap;
  EXPECT_NE(tap.find("ok 1 - a/1-1\n"), std::string::npos);
  EXPECT_NE(tap.find("not ok 2 - a/2-1\n  ---\n  verdict: FAIL\n"), std::string::npos);
  // A repeated run is named by a " run N" suffix after the id.
  EXPECT_NE(tap.find("not ok 3 - b/1-1 run 2\n"), std::string::npos);
  // Skipped verdicts are "ok" with a SKIP directive that carries the verdict and the reason.
  EXPECT_NE(tap.find("ok 4 - b/2-1 # SKIP UNSUPPORTED: exit status 4\n"), std::string::npos);
  EXPECT_NE(tap.find("ok 5 - c/1-1 # SKIP NOTRUN"), std::string::npos);
  EXPECT_NE(tap.find("Bail out! interrupted by SIGINT\n"), std::string::npos);
}

TEST(TapCheck, CatchesBrokenStreams) {
  const char* bad[] = {
      "1..1\nok 1\n",                                   // no version line
      "TAP version 14\n1..2\nok 1\n",                    // short of the plan
      "TAP version 14\n1..2\nok 1\nok 3\n",             // numbers out of order
      "TAP version 14\n1..1\nok 1 - a # b\n",           // unescaped '#' that is no directive
      "TAP version 14\n1..1\nnot ok 1\n  ---\n  x: 1\n",  // unterminated YAML block
      "TAP version 14\n1..1\nfine 1\n",
  };
  // The last stream has a line that is neither "ok" nor "not ok"; each stream must get a non-empty
  // message.
  for (const char* t : bad) EXPECT_NE(check_tap14(t), "") << t;
  EXPECT_EQ(check_tap14("TAP version 14\n1..2\nok 1 - a \\# b\nnot ok 2 # TODO later\n"), "");
}

TEST(LogDir, OneFilePerRecord) {
  // The pid in the name keeps test processes that run at the same time out of each other's
  // directories.
  auto dir = std::filesystem::temp_directory_path() / ("posixrt-logs-" + std::to_string(getpid()));
  ASSERT_TRUE(write_log_dir(dir.string(), info(), sample()));
  Expected<std::string> text = read_file((dir / "a/2-1.log").string());
  ASSERT_TRUE(text) << text.error();
  EXPECT_NE(text->find("verdict: FAIL\nreason: died by SIGSEGV (11)\n"), std::string::npos);
  EXPECT_NE(text->find("--- stderr\nerr\r\nmore\n"), std::string::npos);
  // Run 2 gets its own suffix, and a NOTRUN record still gets a file.
  EXPECT_TRUE(std::filesystem::exists(dir / "b/1-1.run2.log"));
  EXPECT_TRUE(std::filesystem::exists(dir / "c/1-1.log"));
  // A file where a directory of logs should go: the first one that cannot be
  // made is named.
  ASSERT_TRUE(write_file_atomically((dir / "in-the-way").string(), "x"));
  Status blocked = write_log_dir((dir / "in-the-way").string(), info(), sample());
  ASSERT_FALSE(blocked);
  // The first subdirectory tried is "a", from the first record's interface.
  EXPECT_EQ(blocked.error(), (dir / "in-the-way/a").string() + ": Not a directory");
  std::filesystem::remove_all(dir);
}

TEST(Console, ProblemEntryAndSummary) {
  auto records = sample();
  std::string entry = problem_entry(records[1]);
  // rfind(x, 0) == 0 tests that entry starts with x: verdict, id and reason, then the assertion
  // indented on the next line.
  EXPECT_EQ(entry.rfind("FAIL a/2-1: died by SIGSEGV (11)\n    Something about", 0), 0u) << entry;
  EXPECT_NE(entry.find("out | ctl \\x01\\x1b[31m"), std::string::npos) << entry;
  // The console escapes CR as \x0d but still ends the line at LF.
  EXPECT_NE(entry.find("err | err\\x0d\n"), std::string::npos) << entry;
  std::string summary = summary_text(info(), records);
  // The counts come in the fixed order PASS, FAIL, UNRESOLVED, UNSUPPORTED, NOTRUN.
  EXPECT_EQ(summary.rfind("5 tests on arm-musl (musl) in 4.5 s: 1 PASS, 1 FAIL, 1 UNRESOLVED, "
                          "1 UNSUPPORTED, 1 NOTRUN\n", 0),
            0u)
      << summary;
  EXPECT_NE(summary.find("interrupted by SIGINT"), std::string::npos);

  // A second, failing run of a/1-1 makes the test inconsistent, listed with its count for each
  // verdict.
  records.push_back(records[0]);
  records.back().verdict = Verdict::Fail;
  EXPECT_EQ(inconsistent_tests(records), (std::vector<std::string>{"a/1-1: 1x PASS 1x FAIL"}));
}

TEST(Console, PlainLinesWhenNotATerminal) {
  char* buf = nullptr;
  size_t len = 0;
  // open_memstream collects the console's output in memory; buf and len are valid only after
  // fclose.
  FILE* f = open_memstream(&buf, &len);
  // Not a terminal, with two tests expected, the way run_command passes isatty's result and ids
  // times repeat.
  Console c(f, false, 2);
  c.started("a/1-1");
  c.finished(sample()[0]);
  c.started("a/2-1");
  c.finished(sample()[1]);
  fclose(f);
  std::string out(buf, len);
  free(buf);
  EXPECT_EQ(out.find("a/1-1"), std::string::npos) << "a PASS is not listed";
  EXPECT_NE(out.find("FAIL a/2-1"), std::string::npos);
  // With no terminal, no escape codes or carriage returns are written.
  for (unsigned char ch : out) EXPECT_TRUE(ch >= 0x20 || ch == '\n') << int(ch);
}

}  // namespace
}  // namespace posixrt
