/*
 * Unit tests for the reader of expected records, the reader of fault cases and the line pattern
 * matcher. Each reader test hands parse_expected or parse_cases a text and a file name, and then
 * checks either the parsed fields or that the error begins with "file:line:" and a phrase. The
 * pattern tests call pattern_matches and check_pattern directly. They cover whole-line matching,
 * the bounds on pattern and line length, and which regular expression shapes are refused.
 */
#include "expected.h"

#include <gtest/gtest.h>

#include "pattern.h"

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
  // A bare "|" is read as an empty exact line. The "|Test PASSED" case in RefusesMalformedRecords
  // shows that text straight after "|" is refused.
  EXPECT_EQ(r->out[1].text, "");
  EXPECT_EQ(r->out[2].kind, ExpectedLine::regex);
  EXPECT_EQ(r->out[2].text, "pid [0-9]+");
  EXPECT_FALSE(r->out[2].newline);
  ASSERT_EQ(r->err.size(), 1u);
  EXPECT_EQ(r->err[0].text, "x: Invalid argument");
}

// Only the one space after "|" is dropped. "|   two  blanks  " keeps the two leading and two
// trailing blanks of its text.
TEST(ExpectedRecord, KeepsBlanksInsideTexts) {
  auto r = parse_expected("exit: 0\nstdout:\n|   two  blanks  \nstderr:\n", "r.rec");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->out[0].text, "  two  blanks  ");
}

TEST(ExpectedRecord, EndsBySignalOrStop) {
  auto killed = parse_expected("signal: SIGSEGV\nstdout:\nstderr:\n", "r.rec");
  ASSERT_TRUE(killed) << killed.error();
  EXPECT_EQ(killed->signal, "SIGSEGV");
  // A record that ends by a signal carries no exit status at all; the status is absent, not 0.
  EXPECT_FALSE(killed->exit_status);
  auto stopped = parse_expected("stopped: SIGTSTP\nstdout:\nstderr:\n", "r.rec");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->stopped, "SIGTSTP");
}

// Each malformed record is refused with the file, the line and the fault.
TEST(ExpectedRecord, RefusesMalformedRecords) {
  struct {
    std::string text;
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
      {"exit: 0\nstdout:\n| " + std::string(kRecordLineBytes, 'x') + "\nstderr:\n",
       "r.rec:3: longer than the limit of 65536 bytes"},
  };
  for (const auto& c : cases) {
    auto r = parse_expected(c.text, "r.rec");
    ASSERT_FALSE(r) << c.text;
    // rfind(message, 0) == 0 holds only when the error starts with the message, so a case can give
    // just the start of a longer error.
    EXPECT_EQ(r.error().rfind(c.message, 0), 0u) << "record:\n"
                                                 << c.text << "message: " << r.error();
  }
}

TEST(Cases, ReadsSeveralCasesWithTheirRestrictions) {
  // Cases are separated by blank lines, and each starts with "case:" and needs "faults:". "libc:"
  // and "target:" restrict where a case applies, and "target:" takes a list separated by blanks.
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
  // line is the line of the case's "case:" line, counted from 1 over the whole file with comments
  // and blanks included: 3 for the first case and 10 for the second.
  EXPECT_EQ(a.line, 3);
  EXPECT_EQ(a.faults, "sigaction(SIGABRT):ret=-1,errno=EINVAL");
  EXPECT_EQ(a.expected.exit_status.value_or(-1), 2);
  ASSERT_EQ(a.expected.err.size(), 1u);
  // Case a has no "libc:" or "target:", so it applies on a host with glibc.
  EXPECT_TRUE(a.applies_to("host", "glibc"));
  const FaultCase& b = (*cases)[1];
  EXPECT_EQ(b.line, 10);
  EXPECT_EQ(b.expected.out[0].text, "Test FAILED");
  EXPECT_TRUE(b.applies_to("arm-musl", "musl"));
  EXPECT_TRUE(b.applies_to("host-musl", "musl"));
  // host and arm-glibc are not in b's target list and do not use musl, so b does not apply to
  // them.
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
      {"case: sigaction/1-1\nfaults:\nexit: 0\nstdout:\nstderr:\n",
       "f.cases:2: an empty 'faults:'"},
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
    EXPECT_EQ(parsed.error().rfind(c.message, 0), 0u) << "cases:\n"
                                                      << c.text << "message: " << parsed.error();
  }
}

// Pattern and line are bounded, a line past the bound matching no pattern.
TEST(Pattern, BoundsThePatternAndTheLineItMatches) {
  // A pattern one byte past kPatternBytes is refused when the record is read, and the whole
  // message is compared here.
  std::string record = "exit: 0\nstdout:\n~ " + std::string(kPatternBytes + 1, 'a') + "\nstderr:\n";
  auto r = parse_expected(record, "r.rec");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "r.rec:3: bad regular expression '" + std::string(kPatternBytes + 1, 'a') +
                           "': longer than the limit of 1024 bytes");
  // A line of exactly kPatternLineBytes can still match, but one byte more matches nothing, not
  // even ".*". The 200000-byte line fails in the same way.
  EXPECT_TRUE(pattern_matches("(a|b)*", std::string(kPatternLineBytes, 'a')));
  EXPECT_FALSE(pattern_matches("(a|b)*", std::string(200000, 'a')));
  EXPECT_FALSE(pattern_matches(".*", std::string(kPatternLineBytes + 1, 'a')));
}

// A pattern matches the whole line, never a part of it.
TEST(Pattern, MatchesWholeLinesOnly) {
  struct Case {
    const char* pattern;
    const char* line;
    bool matches;
  };
  // "a|b" does not match "ab" because the alternation must cover the whole line. The empty pattern
  // matches the empty line.
  const Case cases[] = {
      {"The minimum priority for policy SCHED_FIFO is -?[0-9]+\\.",
       "The minimum priority for policy SCHED_FIFO is -1.", true},
      {"The minimum priority for policy SCHED_FIFO is -?[0-9]+\\.",
       "The minimum priority for policy SCHED_FIFO is 1x", false},
      {"[1-9][0-9]{9} secs since the Epoch", "1700000000 secs since the Epoch", true},
      {"[1-9][0-9]{9} secs since the Epoch", "x1700000000 secs since the Epoch", false},
      {"[1-9][0-9]{9} secs since the Epoch", "1700000000 secs since the Epoch!", false},
      {"a|b", "ab", false},
      {"a|b", "b", true},
      {"", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pattern_matches(c.pattern, c.line), c.matches) << c.pattern << " / " << c.line;
}

// Nested repetition once made a check run for minutes (the matcher
// backtracked); back-references, whose matching can still take exponential
// time, are refused where the record is read.
TEST(Pattern, NestedRepetitionEndsAndBackReferencesAreRefused) {
  // Both calls must end, with no match, on a line of kPatternLineBytes "a"s that has none of the
  // final "b" or "c".
  EXPECT_FALSE(pattern_matches("(a*)*b", std::string(kPatternLineBytes, 'a')));
  EXPECT_FALSE(pattern_matches("((a|aa)+)+c", std::string(kPatternLineBytes, 'a')));
  // Back-references are caught by parse_expected, and the error names the back-reference.
  for (const char* bad : {"(a)\\1", "(a*)*\\1b"}) {
    auto r = parse_expected(std::string("exit: 0\nstdout:\n~ ") + bad + "\nstderr:\n", "r.rec");
    ASSERT_FALSE(r) << bad;
    EXPECT_NE(r.error().find("back-reference"), std::string::npos) << r.error();
  }
  // In the pattern a\\1 the backslash is escaped, so the 1 is an ordinary digit and no
  // back-reference is made.
  EXPECT_TRUE(check_pattern("a\\\\1"));  // an escaped backslash, then a digit
  // Shapes that once made the compiler take gigabytes or minutes.
  struct Shape {
    std::string pattern;
    const char* refusal;  // nullptr: accepted
  };
  // Nested counts are refused when together they pass the limit. (a{100}){100} and three nested
  // {20} are refused although each count alone is small, while a single {4000} passes and {4097}
  // fails. A lower bound past the limit, as in {5000,}, is refused too.
  const std::string past = "past the limit of 4096";
  const Shape shapes[] = {
      {"[0-9]{9} secs", nullptr},
      {"(ab){2000}", nullptr},
      {"[]{}a]{4000}", nullptr},  // the braces inside the brackets are members
      {"(a*)*b", nullptr},
      {"[[:digit:]]+ x", nullptr},
      {"(a{100}){100}", past.c_str()},
      {"(((a|b){20}){20}){20}", past.c_str()},
      {"a{4097}", past.c_str()},
      {"a{2,5000}", past.c_str()},
      {"a{5000,}", past.c_str()},
      {"a" + std::string(100, '+'), "a repetition right after another ('++')"},
      {"a*?", "a repetition right after another ('*?')"},
      {"a{2}*", "a repetition right after another ('}*')"},
      {std::string(17, '(') + "a" + std::string(17, ')'), "groups nested deeper than 16"},
  };
  for (const auto& c : shapes) {
    // check_pattern returns a posixrt::Status that is true when the pattern is accepted, and
    // carries the refusal text in error() otherwise.
    posixrt::Status checked = check_pattern(c.pattern);
    if (!c.refusal) {
      EXPECT_TRUE(checked) << c.pattern << ": " << checked.error();
    } else {
      ASSERT_FALSE(checked) << c.pattern;
      EXPECT_NE(checked.error().find(c.refusal), std::string::npos) << checked.error();
    }
  }
  // The line's whole length counts. An embedded NUL does not end "a\0b" early, so the pattern "a"
  // does not match it.
  EXPECT_FALSE(pattern_matches("a", std::string("a\0b", 3)));
}
