/*
 * Drives run_guest against a shell script standing in for the emulator, its behaviour chosen by a
 * mode word. Each FakeRun has its own temporary directory holding an empty kernel and image and
 * the pid file the script fills; expect_nothing_left checks both recorded processes are gone after
 * every run. The tests cover a guest that answers, guests that fail in different ways, one that
 * answers but keeps running, an interrupt from the test's own process, missing emulator or image,
 * and the quoting of shell words.
 */
#include "guest.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "initrd.h"
#include "process_gone.h"

namespace posixrt {
namespace {

// A run against tools/guest/fake_machine.sh in the given mode, with an
// empty image, quick timeouts, and the pids of the fake and its descendant.
struct FakeRun {
  std::string dir;
  GuestRequest request;
  explicit FakeRun(const std::string& mode) {
    char pattern[] = "/tmp/posixrt-guest-test-XXXXXX";
    dir = mkdtemp(pattern);
    // The kernel and image only need to exist; the script does not boot them.
    for (const char* empty : {"/image", "/kernel"}) std::ofstream created(dir + empty);
    request.machine.qemu = {"sh", POSIXRT_GUEST_SOURCE "/fake_machine.sh", mode, dir + "/pids"};
    request.machine.kernel = dir + "/kernel";
    request.machine.image = dir + "/image";
    request.machine.append = "console=ttyAMA0";
    // Short bounds keep every failing mode quick; the failure test requires each to finish within
    // 4 s.
    request.boot_timeout = 2;
    request.silence_timeout = 1;
    request.run_timeout = 5;
  }
  ~FakeRun() { std::filesystem::remove_all(dir); }
  std::vector<pid_t> pids() const {
    std::ifstream in(dir + "/pids");
    std::vector<pid_t> out;
    for (pid_t p; in >> p;) out.push_back(p);
    return out;
  }
  void expect_nothing_left() const {
    auto p = pids();
    // The script records exactly two processes; both must have gone.
    EXPECT_EQ(p.size(), 2u);
    for (pid_t pid : p) EXPECT_TRUE(eventually_gone(pid)) << pid;
  }
};

TEST(RunGuest, BringsBackTheFilesTheStatusAndTheArgumentsAsGiven) {
  FakeRun fake("answer");
  // Quotes, a dollar sign and a backslash check that each argument reaches the runner unchanged,
  // one per line in the argv file it sends back.
  fake.request.argv = {"run", "--baseline", "input/baseline", "it's a 'name' with $x and \\",
                       "-j",  "2"};
  fake.request.cwd = "/home/user/work";
  // The same path as cwd plus input/baseline, without the leading slash, so the runner finds it at
  // the relative path in argv.
  fake.request.files = {{"home/user/work/input/baseline", false, 0644, "sigaction/1-1 PASS\n"}};
  auto run = run_guest(fake.request);
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->interrupted, 0);
  // 3 is the exit status the fake's runner reports in this mode.
  EXPECT_EQ(run->status, 3);
  EXPECT_EQ(run->files["stdout"], "hello from the guest\n");
  EXPECT_EQ(run->files["logs/a.log"], "test log\n");
  EXPECT_EQ(run->files["argv"],
            "run\n--baseline\ninput/baseline\nit's a 'name' with $x and \\\n-j\n2\n");
  EXPECT_EQ(run->files["cwd"], "/home/user/work\n");
  EXPECT_EQ(run->files["baseline"], "sigaction/1-1 PASS\n");
  EXPECT_GE(run->boot_seconds, 0);
  EXPECT_GE(run->suite_seconds, 0);
  fake.expect_nothing_left();
}

TEST(RunGuest, EveryGuestThatDoesNotAnswerIsOneErrorWithItsConsole) {
  struct Case {
    const char* mode;
    const char* says;
    const char* console;  // in the tail shown with it
  } cases[] = {
      {"panic", "the kernel panicked: Kernel panic - not syncing: Attempted to kill init!",
       "reboot: Restarting system"},
      {"silent", "did not start the runner within 2 s", "Booting Linux"},
      {"hang", "said nothing for 1 s", "Booting Linux"},
      {"crash", "fatal: Trying to execute code outside RAM", "Booting Linux"},
      {"cut", "stopped before it sent its report", "FAIL some/1-1"},
      {"damaged", "report cannot be read", "FAIL some/1-1"},
  };
  for (const auto& c : cases) {
    FakeRun fake(c.mode);
    auto t0 = std::chrono::steady_clock::now();
    auto run = run_guest(fake.request);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_FALSE(run) << c.mode;
    EXPECT_NE(run.error().find(c.says), std::string::npos) << c.mode << ": " << run.error();
    EXPECT_NE(run.error().find("last lines of the guest's console:\n"), std::string::npos)
        << c.mode << ": " << run.error();
    EXPECT_NE(run.error().find(c.console), std::string::npos) << c.mode << ": " << run.error();
    // Each failure must be caught by its bound (2 s boot, 1 s silence), not by the 5 s run limit.
    EXPECT_LT(took, 4) << c.mode;
    fake.expect_nothing_left();
  }
}

TEST(RunGuest, AMachineThatDoesNotPowerOffIsStoppedOnceItHasAnswered) {
  FakeRun fake("linger");
  auto run = run_guest(fake.request);
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->status, 3);
  fake.expect_nothing_left();
}

TEST(RunGuest, AnInterruptStopsTheMachine) {
  FakeRun fake("silent");
  // A long boot bound, so only the SIGINT sent after 500 ms can end this run.
  fake.request.boot_timeout = 30;
  std::thread interrupter([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(getpid(), SIGINT);
  });
  auto run = run_guest(fake.request);
  interrupter.join();
  ASSERT_TRUE(run) << run.error();
  // An interrupt is a successful result with interrupted set, not an error.
  EXPECT_EQ(run->interrupted, SIGINT);
  fake.expect_nothing_left();
  // Our own disposition is back as it was.
  struct sigaction now;
  sigaction(SIGINT, nullptr, &now);
  // After the run, SIGINT's handler must be the default again.
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(RunGuest, MissingPiecesAreNamed) {
  {
    FakeRun fake("answer");
    fake.request.machine.qemu = {"/nonexistent/qemu-system-arm"};
    auto run = run_guest(fake.request);
    ASSERT_FALSE(run);
    EXPECT_NE(run.error().find("cannot start /nonexistent/qemu-system-arm"), std::string::npos)
        << run.error();
  }
  {
    FakeRun fake("answer");
    // An image that does not exist must be named in the error.
    fake.request.machine.image = fake.dir + "/no-image";
    auto run = run_guest(fake.request);
    ASSERT_FALSE(run);
    EXPECT_NE(run.error().find(fake.dir + "/no-image"), std::string::npos) << run.error();
  }
}

TEST(ShellWords, QuotesEveryWord) {
  // Each word is single-quoted; an embedded quote becomes '\'' and an empty word becomes ''.
  EXPECT_EQ(shell_words({"a b", "it's", ""}), "'a b' 'it'\\''s' ''");
}

}  // namespace
}  // namespace posixrt
