/*
 * Tests how a run's outcome is compared with its expected record: exact and pattern matching of
 * each stream, exit and signal status, and the readable diff blocks that mismatches returns.
 * Records are built from text by record, and normal exits by exited, so each test states only the
 * fields it cares about. The diff tests fix the exact layout of each block, its markers,
 * indentation and escaped newlines.
 */
#include <gtest/gtest.h>

#include "mismatch.h"

using namespace posixrt::check;

namespace {

// On a parse failure this records a test failure and still returns an empty record, so the test
// can go on.
ExpectedRecord record(const std::string& text) {
  auto r = parse_expected(text, "t.rec");
  EXPECT_TRUE(r) << r.error();
  return r ? *r : ExpectedRecord{};
}

Outcome exited(int status, const std::string& out, const std::string& err = "") {
  Outcome o;
  o.exited = true;
  o.exit_status = status;
  o.out = out;
  o.err = err;
  return o;
}

}  // namespace

// Each stream is compared exactly: every character, blank and newline.
TEST(Mismatch, StreamMatching) {
  struct {
    const char* lines;  // the stream's part of a record
    const char* text;   // what the program wrote
    bool matches;
  } cases[] = {
      {"", "", true},
      {"", "\n", false},
      {"| Test PASSED\n", "Test PASSED\n", true},
      {"| Test PASSED\n", "Test PASSED", false},
      {"| Test PASSED\n\\ no newline\n", "Test PASSED", true},
      {"| Test PASSED\n\\ no newline\n", "Test PASSED\n", false},
      {"| Test PASSED\n", "Test PASSED \n", false},
      {"| Test PASSED\n", "Test  PASSED\n", false},
      {"| Test PASSED\n", "test PASSED\n", false},
      {"| Test PASSED\n", "Test PASSED\nTest PASSED\n", false},
      {"|\n| x\n", "\nx\n", true},
      {"| x\n|\n", "x\n", false},
      {"~ pid [0-9]+\n", "pid 1234\n", true},
      {"~ pid [0-9]+\n", "pid 1234 more\n", false},
      {"~ pid [0-9]+\n", "xpid 1\n", false},
      {"| a.b\n", "aXb\n", false},
  };
  for (const auto& c : cases) {
    // The lines become the stdout of a record with exit 0 and an empty stderr, so only r.out is
    // tested.
    std::string text = std::string("exit: 0\nstdout:\n") + c.lines + "stderr:\n";
    ExpectedRecord r = record(text);
    EXPECT_EQ(stream_matches(r.out, c.text), c.matches)
        << "lines:\n" << c.lines << "text: " << show_text(c.text);
  }
}

TEST(Mismatch, StatusMustMatchExactly) {
  ExpectedRecord r = record("exit: 2\nstdout:\nstderr:\n");
  EXPECT_TRUE(mismatches(r, exited(2, "")).empty());
  auto found = mismatches(r, exited(1, ""));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "  status: expected exit 2, got exit 1\n");

  // A default Outcome has exited false, so setting signal alone describes a program killed by that
  // signal.
  Outcome killed;
  killed.signal = "SIGABRT";
  found = mismatches(r, killed);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "  status: expected exit 2, got killed by SIGABRT\n");

  ExpectedRecord by_signal = record("signal: SIGABRT\nstdout:\nstderr:\n");
  EXPECT_TRUE(mismatches(by_signal, killed).empty());
  EXPECT_FALSE(mismatches(by_signal, exited(0, "")).empty());
  // Both stopped and signal are set; only the "stopped:" record below accepts it.
  Outcome stopped;
  stopped.stopped = "SIGTSTP";
  stopped.signal = "SIGKILL";
  EXPECT_FALSE(mismatches(by_signal, stopped).empty());
  EXPECT_TRUE(mismatches(record("stopped: SIGTSTP\nstdout:\nstderr:\n"), stopped).empty());
}

TEST(Mismatch, TroubleIsAlwaysADifference) {
  ExpectedRecord r = record("exit: 0\nstdout:\nstderr:\n");
  Outcome o = exited(0, "");
  // Status and streams match, yet the trouble still comes back as its own block.
  o.trouble = "did not end within 60 s";
  auto found = mismatches(r, o);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "  did not end within 60 s\n");
}

// The diff names each stream and shows where newlines are and are not.
TEST(Mismatch, DiffShowsNewlinesAndOrder) {
  ExpectedRecord r = record(
      "exit: 2\nstdout:\nstderr:\n"
      "| Unexpected error while attempting to setup test pre-conditions: Invalid argument\n");
  // The actual stderr splits the expected line in two, and stdout has text where none was
  // expected.
  auto found = mismatches(
      r, exited(2, "Test PASSED", "Unexpected error while attempting to setup test pre-conditions\n"
                                  ": Invalid argument\n"));
  ASSERT_EQ(found.size(), 2u);
  // Blocks come stdout first, then stderr; lines lacking a newline end in "  (no newline)" and the
  // others in an escaped "\n".
  EXPECT_EQ(found[0],
            "  stdout (- expected, + actual):\n"
            "    + | Test PASSED  (no newline)\n");
  EXPECT_EQ(found[1],
            "  stderr (- expected, + actual):\n"
            "    - | Unexpected error while attempting to setup test pre-conditions: Invalid "
            "argument\\n\n"
            "    + | Unexpected error while attempting to setup test pre-conditions\\n\n"
            "    + | : Invalid argument\\n\n");
}

TEST(Mismatch, DiffKeepsCommonLines) {
  ExpectedRecord r = record("exit: 0\nstdout:\n| a\n| b\n| c\nstderr:\n");
  // Unchanged lines keep a blank marker, and the tab shows as "\t".
  auto found = mismatches(r, exited(0, "a\nB\nc\n\t\n"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0],
            "  stdout (- expected, + actual):\n"
            "      | a\\n\n"
            "    - | b\\n\n"
            "    + | B\\n\n"
            "      | c\\n\n"
            "    + | \\t\\n\n");
}
