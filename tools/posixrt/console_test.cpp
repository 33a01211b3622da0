#include "console.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace posixrt {
namespace {

TEST(ConsoleStyle, ProgressAndColourFollowTheTerminal) {
  struct Case {
    bool tty;
    const char* term;
    const char* tty_name;
    Progress want;
  } cases[] = {
      {false, "xterm-256color", "", Progress::None},  // a pipe or file
      {true, "xterm-256color", "/dev/pts/3", Progress::Live},
      {true, "linux", "/dev/tty1", Progress::Live},
      {true, "dumb", "/dev/pts/3", Progress::Periodic},
      {true, nullptr, "/dev/pts/3", Progress::Periodic},
      {true, "vt102", "/dev/ttyS0", Progress::Periodic},  // serial consoles
      {true, "vt220", "/dev/ttyAMA0", Progress::Periodic},
      {true, "linux", "/dev/console", Progress::Periodic},
      {true, "vt100", "/dev/hvc0", Progress::Periodic},
  };
  for (const auto& c : cases)
    EXPECT_EQ(progress_mode(c.tty, c.term, c.tty_name), c.want)
        << c.tty << " " << (c.term ? c.term : "(unset)") << " " << c.tty_name;

  EXPECT_TRUE(colour_wanted(true, nullptr, "xterm"));
  EXPECT_TRUE(colour_wanted(true, "", "xterm"));  // set but empty: not a request
  EXPECT_FALSE(colour_wanted(true, "1", "xterm"));
  EXPECT_FALSE(colour_wanted(false, nullptr, "xterm"));
  EXPECT_FALSE(colour_wanted(true, nullptr, "dumb"));
  EXPECT_FALSE(colour_wanted(true, nullptr, nullptr));

  EXPECT_EQ(coloured("FAIL a/1-1: exit status 1\n", Verdict::Fail),
            "\033[1;31mFAIL\033[0m a/1-1: exit status 1\n");
  EXPECT_EQ(coloured("PASS a/1-1\n", Verdict::Pass), "\033[32mPASS\033[0m a/1-1\n");
  // A leak report on a PASS begins with PASS too; text not starting with the verdict is left.
  EXPECT_EQ(coloured("x\n", Verdict::Fail), "x\n");
}

Record record(const std::string& id, Verdict v) {
  Record r;
  r.id = id;
  r.verdict = v;
  r.assertion = "It holds.";
  r.seconds = 0.25;
  return r;
}

// Everything the console wrote to a file for these finished records.
std::string console_output(ConsoleStyle style, std::size_t total, std::size_t finished) {
  FILE* f = tmpfile();
  Console c(f, style, total);
  for (std::size_t i = 0; i < finished; ++i)
    c.finished(record("t/" + std::to_string(i), i == 3 ? Verdict::Fail : Verdict::Pass));
  std::string out(1 << 16, '\0');
  rewind(f);
  out.resize(fread(out.data(), 1, out.size(), f));
  fclose(f);
  return out;
}

TEST(Console, VerboseAndPeriodicLinesAreOrdinaryLines) {
  ConsoleStyle quiet;
  std::string out = console_output(quiet, 5, 5);
  EXPECT_EQ(out.find("PASS"), std::string::npos) << out;
  EXPECT_EQ(out.rfind("FAIL t/3", 0), 0u) << out;

  ConsoleStyle verbose;
  verbose.verbose = true;
  out = console_output(verbose, 5, 5);
  EXPECT_NE(out.find("PASS t/0 (0.25 s)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("PASS t/4 (0.25 s)\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\033'), std::string::npos);

  // Periodic: one line per tenth of the tests (and at the end), no rewriting.
  ConsoleStyle periodic;
  periodic.progress = Progress::Periodic;
  periodic.every_seconds = 1e9;
  out = console_output(periodic, 100, 100);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = out.find("progress: ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 10u) << out;
  EXPECT_NE(out.find("progress: 10 of 100 done, 0 running\n"), std::string::npos) << out;
  EXPECT_NE(out.find("progress: 100 of 100 done"), std::string::npos) << out;
  EXPECT_EQ(out.find('\r'), std::string::npos);
  EXPECT_EQ(out.find('\033'), std::string::npos);
  // Fewer tests than ten: still a line at the end.
  out = console_output(periodic, 3, 3);
  EXPECT_NE(out.find("progress: 3 of 3 done"), std::string::npos) << out;
}

}  // namespace
}  // namespace posixrt
