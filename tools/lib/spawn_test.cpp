/*
 * Checks the spawning library against small fake suite programs: each test starts one or more of
 * them through run_one or a Supervisor and compares the RunResult fields with what that program is
 * expected to do. The fakes live under POSIXRT_FAKE_TREE/suite, and run_fake builds a request for
 * one with a chosen timeout and output cap. Results are also checked against the live process
 * table, through group_gone here and gone and eventually_gone from process_gone.h, so a test fails
 * if anything a program started is still around. Tests that change this process's own signal state
 * restore it before asserting anything.
 */
#include "spawn.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <math.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "process_gone.h"

namespace posixrt {
namespace {

// An id such as "fake/1-1" becomes POSIXRT_FAKE_TREE + "/suite/fake/1-1".
std::string fake(const std::string& id) { return std::string(POSIXRT_FAKE_TREE) + "/suite/" + id; }

// The 1 << 20 cap equals SpawnRequest's own default; the 10-second timeout is shorter than its
// default of 60.
RunResult run_fake(const std::string& id, double timeout = 10, std::size_t cap = 1 << 20) {
  SpawnRequest req;
  req.argv = {fake(id)};
  req.timeout_seconds = timeout;
  req.output_cap = cap;
  return run_one(req);
}

// Signal 0 sends nothing and only checks the target; the negative pid addresses the whole group,
// and only ESRCH means no member is left, so an EPERM answer counts as still present. The child's
// pid serves as the group id because each child leads a group of its own.
bool group_gone(pid_t pgid) { return kill(-pgid, 0) != 0 && errno == ESRCH; }

// Returns what follows "key:" on the first matching line, leading space included, so callers
// compare with " 1", or with "" for a key given with nothing after it. A missing key yields a
// "<missing ...>" text that matches no expected value.
std::string field(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
  return "<missing " + key + ">";
}

// One expected ending for the table test; exit_status -1 means the program must not have exited,
// and then its exit status is not compared.
struct Ending {
  const char* id;
  int exit_status;  // -1: did not exit
  int term_signal;
  int stop_signal;
  bool timed_out;
  const char* out;  // nullptr: not checked
};

TEST(RunOne, EachWayOfEndingIsTellable) {
  // fake/6-1 and fake/12-1 run into their deadline and die by the kill, fake/8-1 is stopped by
  // SIGTSTP and then killed, and fake/14-1 dies by a realtime signal.
  const Ending cases[] = {
      {"fake/1-1", 0, 0, 0, false, "Test PASSED\n"},
      {"fake/2-1", 1, 0, 0, false, "Test FAILED\n"},
      {"fake/3-1", 2, 0, 0, false, "setup failed\n"},
      {"fake/4-1", 4, 0, 0, false, ""},
      {"fake/5-1", 3, 0, 0, false, "three\n"},
      {"fake/6-1", -1, SIGKILL, 0, true, ""},
      {"fake/7-1", -1, SIGSEGV, 0, false, "about to crash\n"},
      {"fake/8-1", -1, SIGKILL, SIGTSTP, false, ""},
      // Moved itself out of the group it was started in; still killed.
      {"fake/12-1", -1, SIGKILL, 0, true, ""},
      {"fake/14-1", -1, SIGRTMIN + 3, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Only cases expected to time out get the 0.5-second deadline, so their SIGKILL comes from it;
    // every other case gets 10 seconds and must still finish inside the 5-second bound checked
    // below.
    RunResult r = run_fake(c.id, c.timed_out ? 0.5 : 10);
    ASSERT_TRUE(r.started) << r.start_error;
    EXPECT_EQ(r.exited, c.exit_status >= 0);
    if (c.exit_status >= 0) {
      EXPECT_EQ(r.exit_status, c.exit_status);
    }
    EXPECT_EQ(r.term_signal, c.term_signal);
    EXPECT_EQ(r.stop_signal, c.stop_signal);
    EXPECT_EQ(r.timed_out, c.timed_out);
    EXPECT_EQ(r.out, c.out);
    EXPECT_LT(r.seconds, 5);
    // Reaping kills the child's whole group, so no member of it may remain.
    EXPECT_TRUE(group_gone(r.pid));
  }
}

TEST(RunOne, HugeTimeoutsAreNoTimeoutAtAll) {
  // Every value is above kMaxTimeoutSeconds, HUGE_VAL being infinity, and is taken as that many
  // seconds, so a program that passes at once must still end without a timeout.
  for (double t : {1e7, 1e10, 1e300, HUGE_VAL}) {
    SCOPED_TRACE(t);
    RunResult r = run_fake("fake/1-1", t);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
  }
}

TEST(RunOne, TimedOutOnlyWhenTheKillEndedIt) {
  // Deadlines set around the moment the program ends by itself: whichever
  // comes first, a program that exited was not timed out, and one that was
  // timed out died by the kill.
  for (int i = 0; i < 40; ++i) {
    // i % 8 walks the deadline from 0.5 ms to 4 ms in 0.5 ms steps, five times over; i = 3, for
    // instance, gives 0.002 s.
    double timeout = 0.0005 * (1 + i % 8);
    SCOPED_TRACE(timeout);
    RunResult r = run_fake("fake/1-1", timeout);
    ASSERT_TRUE(r.started);
    if (r.exited) {
      EXPECT_FALSE(r.timed_out) << "exit status " << r.exit_status;
    }
    if (r.timed_out) {
      EXPECT_EQ(r.term_signal, SIGKILL);
    }
  }
}

TEST(RunOne, KilledWhileStoppedIsStillFinished) {
  // The stop and the kill come close together; either may be what is seen,
  // but the program must be handed back, never lost.
  for (int i = 0; i < 20; ++i) {
    RunResult r = run_fake("fake/13-1", 30);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal, SIGKILL);
    // Either the stop was seen before the kill (SIGSTOP) or the kill came first (0).
    EXPECT_TRUE(r.stop_signal == 0 || r.stop_signal == SIGSTOP) << r.stop_signal;
    EXPECT_TRUE(gone(r.pid));
  }
}

TEST(RunOne, StderrIsKeptApartFromStdout) {
  RunResult r = run_fake("fake/2-1");
  EXPECT_EQ(r.out, "Test FAILED\n");
  EXPECT_EQ(r.err, "went wrong\n");
}

TEST(RunOne, FloodIsCutAtTheCapAndSaysSo) {
  // With a 100000-byte cap, stdout is cut to exactly that size while stderr stays whole, so the
  // cap is counted per stream.
  RunResult r = run_fake("fake/9-1", 10, 100000);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out.size(), 100000u);
  EXPECT_TRUE(r.out_truncated);
  EXPECT_EQ(r.err, "flooded\n");
  EXPECT_FALSE(r.err_truncated);
}

TEST(RunOne, FinishedWhenReapedEvenIfAChildHoldsThePipes) {
  // fake/10-1 prints "child N" for a process it leaves holding the pipes; finishing well under 5
  // seconds shows the result did not wait for the pipes to close.
  RunResult r = run_fake("fake/10-1");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_LT(r.seconds, 5);
  int child = 0;
  ASSERT_EQ(sscanf(r.out.c_str(), "child %d", &child), 1) << r.out;
  EXPECT_TRUE(eventually_gone(child)) << "the program's child " << child << " is still running";
}

TEST(RunOne, StartsCleanWhateverTheCallersState) {
  // Block and ignore what a runner typically would; the child must see none of it.
  sigset_t block, old_mask;
  // Saves the old mask and dispositions so both can be put back after the run.
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigaddset(&block, SIGINT);
  sigaddset(&block, SIGUSR2);
  sigprocmask(SIG_BLOCK, &block, &old_mask);
  struct sigaction ignore {}, old_pipe, old_usr1;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old_pipe);
  sigaction(SIGUSR1, &ignore, &old_usr1);

  RunResult r = run_fake("fake/11-1");

  // Restored before any ASSERT, since a failing ASSERT returns at once and would leave these
  // signals blocked or ignored for the tests that follow.
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGPIPE, &old_pipe, nullptr);
  sigaction(SIGUSR1, &old_usr1, nullptr);

  ASSERT_EQ(r.exit_status, 0) << r.err;
  // An empty field means the child printed the key and listed nothing after it.
  EXPECT_EQ(field(r.out, "blocked"), "");
  EXPECT_EQ(field(r.out, "not default"), "");
  EXPECT_EQ(field(r.out, "stdin"), " /dev/null");
  EXPECT_EQ(field(r.out, "argc"), " 1");
  EXPECT_EQ(field(r.out, "pgid"), field(r.out, "pid")) << "not in a process group of its own";
  // getsid(0) is this process's session, which the child must share.
  EXPECT_EQ(field(r.out, "sid"), " " + std::to_string(getsid(0))) << "not in our session";
  // substr(1) drops the space that field keeps after the colon.
  std::string cwd = field(r.out, "cwd").substr(1);
  char here[512];
  ASSERT_TRUE(getcwd(here, sizeof here));
  EXPECT_NE(cwd, here);
  struct stat st;
  // The scratch directory must be gone once run_one returns.
  EXPECT_NE(stat(cwd.c_str(), &st), 0) << "scratch directory " << cwd << " was left behind";
}

TEST(RunOne, GivenWorkingDirectoryAndEnvironmentAreUsed) {
  SpawnRequest req;
  req.argv = {"/bin/sh", "-c", "pwd; echo \"$POSIXRT_PROBE\""};
  req.cwd = "/";
  // A non-empty env is the whole environment, so only these two variables reach the shell.
  req.env = {"POSIXRT_PROBE=here", "PATH=/usr/bin:/bin"};
  RunResult r = run_one(req);
  EXPECT_EQ(r.out, "/\nhere\n");
}

TEST(RunOne, AProgramThatCannotStartSaysWhy) {
  RunResult r = run_fake("fake/does-not-exist");
  EXPECT_FALSE(r.started);
  // The message must name the program and carry the system's text for a missing file.
  EXPECT_NE(r.start_error.find("does-not-exist"), std::string::npos) << r.start_error;
  EXPECT_NE(r.start_error.find("No such file"), std::string::npos) << r.start_error;
}

TEST(Supervisor, RunsManyAtOnceAndKillAllLeavesNothing) {
  Supervisor sup;
  std::vector<int> hangs;
  for (int i = 0; i < 5; ++i) {
    SpawnRequest req;
    req.argv = {fake("fake/6-1")};
    // fake/6-1 ran into a 0.5-second deadline above; under the default 60 seconds these five are
    // still running when kill_all is called.
    hangs.push_back(sup.start(req));
  }
  SpawnRequest quick;
  quick.argv = {fake("fake/1-1")};
  int pass = sup.start(quick);
  std::vector<Supervisor::Finished> done;
  // Polls in 0.1-second waits, up to 100 of them, until the first result arrives.
  for (int i = 0; i < 100 && done.empty(); ++i) {
    auto some = sup.wait(0.1);
    done.insert(done.end(), some.begin(), some.end());
  }
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].handle, pass);
  // running() counts live children plus queued start failures.
  EXPECT_EQ(sup.running(), 5u);

  auto killed = sup.kill_all();
  ASSERT_EQ(killed.size(), 5u);
  for (const auto& k : killed) {
    EXPECT_TRUE(k.result.interrupted);
    EXPECT_EQ(k.result.term_signal, SIGKILL);
    EXPECT_TRUE(group_gone(k.result.pid));
  }
  EXPECT_EQ(sup.running(), 0u);
}

TEST(Supervisor, InterruptsIgnoredByWhoStartedUsStayIgnored) {
  struct Case {
    int sig;
    void (*inherited)(int);
    // A handler is installed only over a default disposition; an inherited SIG_IGN is left alone.
    bool caught;  // while the supervisor lives
  } cases[] = {
      {SIGHUP, SIG_IGN, false}, {SIGINT, SIG_IGN, false}, {SIGTERM, SIG_IGN, false},
      {SIGHUP, SIG_DFL, true},  {SIGINT, SIG_DFL, true},  {SIGTERM, SIG_DFL, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sig);
    struct sigaction set {}, old, now;
    set.sa_handler = c.inherited;
    sigaction(c.sig, &set, &old);
    {
      Supervisor sup(/*catch_interrupts=*/true);
      sigaction(c.sig, nullptr, &now);
      EXPECT_EQ(now.sa_handler != c.inherited, c.caught);
      // Children start at the defaults all the same.
      SpawnRequest req;
      req.argv = {fake("fake/11-1")};
      sup.start(req);
      std::vector<Supervisor::Finished> done;
      while (done.empty()) done = sup.wait();
      EXPECT_EQ(field(done[0].result.out, "not default"), "");
    }
    // Leaving the block destroyed the Supervisor, which must have put back the inherited
    // disposition.
    sigaction(c.sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, c.inherited) << "not put back";
    sigaction(c.sig, &old, nullptr);
  }
}

TEST(Supervisor, ASecondOneAtATimeIsRefused) {
  // EXPECT_DEATH runs the block in a child process and requires the dying message to contain "a
  // second Supervisor".
  EXPECT_DEATH(
      {
        Supervisor first;
        Supervisor second;
      },
      "a second Supervisor");
}

TEST(Supervisor, ARejectedProgramComesBackAsNotStarted) {
  Supervisor sup;
  int h = sup.reject("not an executable");
  // wait(0) does not block, yet the rejection is already queued and comes back at once.
  auto done = sup.wait(0);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].handle, h);
  EXPECT_FALSE(done[0].result.started);
  EXPECT_EQ(done[0].result.start_error, "not an executable");
}

TEST(SignalName, NamesAndNumbers) {
  EXPECT_EQ(signal_name(SIGSEGV), "SIGSEGV");
  EXPECT_EQ(signal_name(SIGTSTP), "SIGTSTP");
  EXPECT_EQ(signal_name(SIGSYS), "SIGSYS");
  // Above 31 the number alone: the name would be a guess.
  EXPECT_EQ(signal_name(32), "signal 32");
  // SIGRTMIN is read at run time, as its value depends on the C library.
  EXPECT_EQ(signal_name(SIGRTMIN + 2), "signal " + std::to_string(SIGRTMIN + 2));
  EXPECT_EQ(signal_name(200), "signal 200");
}

}  // namespace
}  // namespace posixrt
