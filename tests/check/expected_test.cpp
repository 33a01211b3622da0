#include <gtest/gtest.h>

#include "expected.h"

using namespace posixrt::check;

TEST(ExpectedRecord, ReadsEveryKindOfLine) {
  const char* text =
      "# a comment\n"
      "reason: musl refuses it\n"
      "exit: 1\n"
      "stdout:\n"
      "| Test FAILED\n"
      "|\n"
      "~ pid [0-9]+\n"
      "\\ no newline\n"
      "stderr:\n"
      "| x: Invalid argument\n";
  auto r = parse_expected(text, "r.rec");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->reason.value_or(""), "musl refuses it");
  EXPECT_EQ(r->exit_status.value_or(-1), 1);
  ASSERT_EQ(r->out.size(), 3u);
  EXPECT_EQ(r->out[0].text, "Test FAILED");
  EXPECT_TRUE(r->out[0].newline);
  EXPECT_EQ(r->out[1].text, "");
  EXPECT_EQ(r->out[2].kind, ExpectedLine::regex);
  EXPECT_EQ(r->out[2].text, "pid [0-9]+");
  EXPECT_FALSE(r->out[2].newline);
  ASSERT_EQ(r->err.size(), 1u);
  EXPECT_EQ(r->err[0].text, "x: Invalid argument");
}

TEST(ExpectedRecord, KeepsBlanksInsideTexts) {
  auto r = parse_expected("exit: 0\nstdout:\n|   two  blanks  \nstderr:\n", "r.rec");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->out[0].text, "  two  blanks  ");
}

TEST(ExpectedRecord, EndsBySignalOrStop) {
  auto killed = parse_expected("signal: SIGSEGV\nstdout:\nstderr:\n", "r.rec");
  ASSERT_TRUE(killed) << killed.error();
  EXPECT_EQ(killed->signal, "SIGSEGV");
  EXPECT_FALSE(killed->exit_status);
  auto stopped = parse_expected("stopped: SIGTSTP\nstdout:\nstderr:\n", "r.rec");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->stopped, "SIGTSTP");
}

// Each malformed record is refused with the file, the line and the fault.
TEST(ExpectedRecord, RefusesMalformedRecords) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"stdout:\nstderr:\n", "r.rec:2: no 'exit:'"},
      {"exit: 0\nstderr:\n", "r.rec:2: 'stderr:' before 'stdout:'"},
      {"exit: 0\nstdout:\n", "r.rec:2: no 'stderr:' section"},
      {"exit: 256\nstdout:\nstderr:\n", "r.rec:1: 'exit:' needs a status from 0 to 255"},
      {"exit: two\nstdout:\nstderr:\n", "r.rec:1: 'exit:' needs"},
      {"exit: 0\nsignal: SIGSEGV\nstdout:\nstderr:\n", "r.rec:2: more than one of"},
      {"signal: 11\nstdout:\nstderr:\n", "r.rec:1: 'signal:' needs a signal name"},
      {"exit: 0\nstdout:\nTest PASSED\nstderr:\n", "r.rec:3: a stream line must start"},
      {"exit: 0\nstdout:\n|Test PASSED\nstderr:\n", "r.rec:3: a stream line must start"},
      {"exit: 0\nstdout:\n\\ no newline\nstderr:\n", "r.rec:3: '\\ no newline' must follow"},
      {"exit: 0\nstdout:\n| a\n\\ no newline\n| b\nstderr:\n", "r.rec:5: a line after"},
      {"exit: 0\nstdout:\n~ (unclosed\nstderr:\n", "r.rec:3: bad regular expression"},
      {"exit: 0\nstdout:\nstderr:\nstdout:\n", "r.rec:4: a second 'stdout:'"},
      {"exit: 0\nwhatever: 1\nstdout:\nstderr:\n", "r.rec:2: unknown line"},
      {"reason:\nexit: 0\nstdout:\nstderr:\n", "r.rec:1: an empty 'reason:'"},
  };
  for (const auto& c : cases) {
    auto r = parse_expected(c.text, "r.rec");
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().rfind(c.message, 0), 0u)
        << "record:\n" << c.text << "message: " << r.error();
  }
}

TEST(Cases, ReadsSeveralCasesWithTheirRestrictions) {
  const char* text =
      "# header comment\n"
      "\n"
      "case: sigaction/1-1\n"
      "faults: sigaction(SIGABRT):ret=-1,errno=EINVAL\n"
      "exit: 2\n"
      "stdout:\n"
      "stderr:\n"
      "| Unexpected error: Invalid argument\n"
      "\n"
      "case: sigaction/1-3\n"
      "faults: raise:ret=0\n"
      "libc: musl\n"
      "target: arm-musl host-musl\n"
      "exit: 1\n"
      "stdout:\n"
      "| Test FAILED\n"
      "stderr:\n";
  auto cases = parse_cases(text, "f.cases");
  ASSERT_TRUE(cases) << cases.error();
  ASSERT_EQ(cases->size(), 2u);
  const FaultCase& a = (*cases)[0];
  EXPECT_EQ(a.id, "sigaction/1-1");
  EXPECT_EQ(a.line, 3);
  EXPECT_EQ(a.faults, "sigaction(SIGABRT):ret=-1,errno=EINVAL");
  EXPECT_EQ(a.expected.exit_status.value_or(-1), 2);
  ASSERT_EQ(a.expected.err.size(), 1u);
  EXPECT_TRUE(a.applies_to("host", "glibc"));
  const FaultCase& b = (*cases)[1];
  EXPECT_EQ(b.line, 10);
  EXPECT_EQ(b.expected.out[0].text, "Test FAILED");
  EXPECT_TRUE(b.applies_to("arm-musl", "musl"));
  EXPECT_TRUE(b.applies_to("host-musl", "musl"));
  EXPECT_FALSE(b.applies_to("host", "glibc"));
  EXPECT_FALSE(b.applies_to("arm-glibc", "glibc"));
}

TEST(Cases, RefusesMalformedCases) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"exit: 0\n", "f.cases:1: expected 'case:'"},
      {"case: sigaction\nfaults: raise:ret=0\nexit: 0\nstdout:\nstderr:\n",
       "f.cases:1: 'sigaction' is not a test id"},
      {"case: sigaction/1-1\nexit: 0\nstdout:\nstderr:\n", "f.cases:1: case sigaction/1-1 has no"},
      {"case: sigaction/1-1\nfaults:\nexit: 0\nstdout:\nstderr:\n", "f.cases:2: an empty 'faults:'"},
      {"case: sigaction/1-1\nfaults: raise:ret=0\nstdout:\nstderr:\n", "f.cases:4: no 'exit:'"},
      {"case: a/1-1\nfaults: raise:ret=0\nexit: 0\nstdout:\nstderr:\n| x\ncase: a/1-2\n"
       "faults: raise:ret=0\nexit: 0\nstdout:\nbad\nstderr:\n",
       "f.cases:11: a stream line must start"},
      {"case: a/1-1\nfaults: raise:ret=0\nreason: x\nexit: 0\nstdout:\nstderr:\n",
       "f.cases:1: a case has no 'reason:'"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_cases(c.text, "f.cases");
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().rfind(c.message, 0), 0u)
        << "cases:\n" << c.text << "message: " << parsed.error();
  }
}
