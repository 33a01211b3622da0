#include "command_status.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace posixrt {
namespace {

TEST(CommandStatus, InterruptThenUnwrittenReportThenResults) {
  struct Case {
    int interrupt;
    bool written, against;
    int status;
  } cases[] = {
      {0, true, false, 0},         {0, true, true, 1},
      {0, false, false, 2},        {0, false, true, 2},
      {SIGINT, true, false, 130},  {SIGTERM, false, true, 143},
  };
  for (const auto& c : cases)
    EXPECT_EQ(command_exit_status(c.interrupt, c.written, c.against), c.status)
        << c.interrupt << " " << c.written << " " << c.against;
}

TEST(CommandStatus, WhatCountsAgainstARunWithAndWithoutABaseline) {
  const Verdict P = Verdict::Pass, F = Verdict::Fail, R = Verdict::Unresolved,
                U = Verdict::Unsupported, N = Verdict::NotRun;
  struct Case {
    Verdict got;
    std::optional<Verdict> expected;
    bool against;
  } cases[] = {
      // Without a baseline: only what says the library is wrong or the test could not tell.
      {P, std::nullopt, false}, {F, std::nullopt, true}, {R, std::nullopt, true},
      {U, std::nullopt, false}, {N, std::nullopt, false},
      // With one: any change either way, but a test not run is no change.
      {P, P, false}, {F, F, false}, {F, P, true}, {P, F, true},
      {U, P, true},  {R, F, true},  {N, P, false}, {N, F, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(counts_against(c.got, c.expected), c.against)
        << verdict_name(c.got) << " expected " << (c.expected ? verdict_name(*c.expected) : "-");
}

}  // namespace
}  // namespace posixrt
