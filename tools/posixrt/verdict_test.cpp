/*
 * Checks judge against a table of endings, each with its expected verdict and exact reason, and
 * checks that verdict names round-trip through parse_verdict. Two helpers build a normal exit and
 * a death by signal; the timed-out, stopped and interrupted cases add their flag to a SIGKILL
 * death, showing that each of these outranks the kill in the reason.
 */
#include "verdict.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace posixrt {
namespace {

TEST(Judge, EveryWayOfEndingHasAVerdictAndReason) {
  auto exited = [](int s) {
    RunResult r;
    r.started = r.exited = true;
    r.exit_status = s;
    return r;
  };
  auto killed = [](int sig) {
    RunResult r;
    r.started = true;
    r.term_signal = sig;
    return r;
  };
  RunResult stopped = killed(SIGKILL);
  stopped.stop_signal = SIGTSTP;
  RunResult timed_out = killed(SIGKILL);
  timed_out.timed_out = true;
  // started stays false here, so judge must report start_error rather than anything else.
  RunResult not_started;
  not_started.start_error = "/x: No such file or directory";
  RunResult interrupted = killed(SIGKILL);
  interrupted.interrupted = true;

  struct Case {
    RunResult r;
    Verdict verdict;
    const char* reason;
    bool emulated = false;
  } cases[] = {
      {exited(0), Verdict::Pass, ""},
      {exited(1), Verdict::Fail, "exit status 1"},
      {exited(2), Verdict::Unresolved, "exit status 2"},
      {exited(4), Verdict::Unsupported, "exit status 4"},
      {exited(3), Verdict::Unresolved, "unexpected exit status 3"},
      {exited(255), Verdict::Unresolved, "unexpected exit status 255"},
      {killed(SIGSEGV), Verdict::Fail, "died by SIGSEGV (11)"},
      {killed(SIGABRT), Verdict::Fail, "died by SIGABRT (6)"},
      {stopped, Verdict::Fail, "stopped by SIGTSTP (20); killed"},
      {timed_out, Verdict::Unresolved, "timed out after 2.5 s; killed with its process group"},
      {not_started, Verdict::Unresolved, "could not be started: /x: No such file or directory"},
      {interrupted, Verdict::NotRun, "run interrupted by SIGINT before it finished"},
      // Above 31 only the number is sure, and under an emulator it is the host's.
      {killed(40), Verdict::Fail, "died by signal 40"},
      {killed(40), Verdict::Fail, "died by signal 40 (as seen by the emulator)", true},
      {killed(SIGSEGV), Verdict::Fail, "died by SIGSEGV (11)", true},
  };
  for (const auto& c : cases) {
    // Every case gets a 2.5 s timeout and SIGINT as the interrupting signal, which the timed-out
    // and interrupted reasons must echo.
    Judgement j = judge(c.r, 2.5, SIGINT, c.emulated);
    EXPECT_EQ(j.verdict, c.verdict) << c.reason;
    EXPECT_EQ(j.reason, c.reason);
  }
}

TEST(Verdict, NamesRoundTripAndNotRunIsNotABaselineVerdict) {
  for (Verdict v : {Verdict::Pass, Verdict::Fail, Verdict::Unresolved, Verdict::Unsupported}) {
    std::optional<Verdict> back = parse_verdict(verdict_name(v));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
  }
  // NOTRUN has a name but is not parsed, and lower case is not accepted either.
  EXPECT_FALSE(parse_verdict("NOTRUN"));
  EXPECT_FALSE(parse_verdict("pass"));
}

}  // namespace
}  // namespace posixrt
