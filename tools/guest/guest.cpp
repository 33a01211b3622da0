#include "guest.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frame.h"
#include "initrd.h"

namespace posixrt {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxArchive = 1u << 30;
constexpr std::size_t kMaxEmulatorErrors = 64 * 1024;

volatile sig_atomic_t g_interrupt = 0;
void note_interrupt(int sig) { g_interrupt = sig; }

double since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string seconds(double s) { return std::to_string(static_cast<long>(s)) + " s"; }

// A directory that goes away with everything in it.
struct ScratchDir {
  std::string path;
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Both ends of a pipe, closed when no longer needed.
struct Pipe {
  int read = -1, write = -1;
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (read >= 0) close(read);
    read = -1;
  }
  void close_write() {
    if (write >= 0) close(write);
    write = -1;
  }
};

// The emulator's process group, killed and reaped unless it ended by itself.
struct Machine {
  pid_t pid = -1;
  int status = 0;
  bool reaped = false;
  bool poll_exit() {
    if (!reaped && pid > 0 && waitpid(pid, &status, WNOHANG) == pid) reaped = true;
    return reaped;
  }
  // Whatever is left of its group goes too, even once it has ended.
  void stop() {
    if (pid < 0) return;
    kill(-pid, SIGKILL);
    if (!reaped) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    reaped = true;
    pid = -1;
  }
  std::string how_it_ended() const {
    return WIFEXITED(status) ? "with status " + std::to_string(WEXITSTATUS(status))
                             : "by signal " + std::to_string(WTERMSIG(status));
  }
  ~Machine() { stop(); }
};

// Our handlers for the interrupting signals while the guest runs; those we
// were started with ignored stay ignored. They are blocked except while we
// wait, so that a wait is cut short by them.
struct InterruptGuard {
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  bool active = false;
  struct sigaction old[3];
  sigset_t old_mask, wait_mask;
  explicit InterruptGuard(bool catch_them) {
    g_interrupt = 0;
    sigset_t block;
    sigemptyset(&block);
    for (int sig : kSignals) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &old_mask);
    wait_mask = old_mask;
    for (int sig : kSignals) sigdelset(&wait_mask, sig);
    if (!catch_them) return;
    active = true;
    for (int i = 0; i < 3; ++i) {
      sigaction(kSignals[i], nullptr, &old[i]);
      if (old[i].sa_handler == SIG_IGN) continue;
      struct sigaction sa {};
      sa.sa_handler = note_interrupt;
      sigemptyset(&sa.sa_mask);
      sigaction(kSignals[i], &sa, nullptr);
    }
  }
  ~InterruptGuard() {
    if (active)
      for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &old[i], nullptr);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  }
};

pid_t start_machine(const std::vector<std::string>& argv, int out_fd, int err_fd) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  // Its own group: a Ctrl-C reaches us, and we stop the whole machine.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  sigset_t none;
  sigemptyset(&none);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(127);
  execvp(args[0], args.data());
  std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(errno));
  _exit(127);
}

// What the machine has said so far, and when.
struct Progress {
  explicit Progress(const std::string& nonce) : console(nonce) {}
  ConsoleScanner console;
  std::string emulator_errors;
  Clock::time_point booted = Clock::now(), started{}, ran{}, ended{}, heard = booted;

  void on_console(std::string_view bytes) {
    heard = Clock::now();
    for (GuestEvent e : console.feed(bytes)) {
      if (e == GuestEvent::Started) started = heard;
      if (e == GuestEvent::Ran) ran = heard;
      if (e == GuestEvent::End) ended = heard;
    }
  }
  void on_errors(std::string_view bytes) {
    if (emulator_errors.size() < kMaxEmulatorErrors) emulator_errors += bytes;
  }
};

// How long to wait for the machine from now, by what it has said: no time
// and a reason once it has taken too long, no time and no reason once it has
// answered and only fails to power off.
struct Patience {
  double seconds = 0;
  std::string given_up;
};

Patience patience(const GuestRequest& req, const Progress& p) {
  if (!p.console.started()) {
    double left = req.boot_timeout - since(p.booted);
    if (left > 0) return {left, ""};
    return {0, "the guest did not start the runner within " + seconds(req.boot_timeout)};
  }
  if (p.ran == Clock::time_point{}) {
    double quiet = req.silence_timeout - since(p.heard);
    double total = req.run_timeout - since(p.started);
    if (quiet <= 0)
      return {
          0, "the guest said nothing for " + seconds(req.silence_timeout) + " while the suite ran"};
    if (total <= 0)
      return {0, "the suite did not finish in the guest within " + seconds(req.run_timeout)};
    return {std::min(quiet, total), ""};
  }
  if (!p.console.ended()) {
    double left = req.silence_timeout - since(p.heard);
    if (left > 0) return {left, ""};
    return {0, "the guest stopped in the middle of its report"};
  }
  return {std::max(0.0, req.boot_timeout - since(p.ended)), ""};
}

std::string first_line(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.size() > 300 ? line.substr(0, 300) + "..." : line;
}

// One error for a guest that did not answer: what happened, what the kernel
// and the emulator said, and the end of the console.
Error explained(const std::string& what, const Progress& p) {
  std::string text = what;
  if (!p.console.panic().empty()) text += "; the kernel panicked: " + p.console.panic();
  if (!p.emulator_errors.empty()) text += "; the emulator said: " + first_line(p.emulator_errors);
  std::string tail = p.console.tail();
  if (!tail.empty()) text += "\nlast lines of the guest's console:\n" + tail;
  return fail(text);
}

// Reads what one pipe holds into progress; false at its end.
bool take(int fd, bool console, Progress& progress) {
  char buffer[1 << 16];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  std::string_view bytes(buffer, static_cast<std::size_t>(got));
  console ? progress.on_console(bytes) : progress.on_errors(bytes);
  return true;
}

}  // namespace

Expected<GuestRun> run_guest(const GuestRequest& req) {
  if (req.machine.qemu.empty()) return fail("the guest machine has no emulator command");
  for (const auto& path : {req.machine.kernel, req.machine.image})
    if (access(path.c_str(), R_OK) != 0)
      return fail(path + ": " + std::strerror(errno) + " (build the tree to make it)");

  ScratchDir scratch;
  std::string pattern = (std::filesystem::temp_directory_path() / "posixrt-guest-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return fail(pattern + ": " + std::strerror(errno));
  scratch.path = pattern;
  std::string nonce = make_nonce();
  std::string initrd = scratch.path + "/initrd";
  Status written =
      write_initrd(initrd, req.machine.image, run_archive(req.argv, req.cwd, req.files, nonce));
  if (!written) return fail(written.error());

  std::vector<std::string> argv = req.machine.qemu;
  argv.insert(argv.end(), {"-display", "none", "-monitor", "none", "-serial", "stdio", "-no-reboot",
                           "-nic", "none", "-kernel", req.machine.kernel, "-initrd", initrd,
                           "-append", req.machine.append});

  Pipe out, err;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  out.read = fds[0], out.write = fds[1];
  if (pipe2(fds, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  err.read = fds[0], err.write = fds[1];

  InterruptGuard guard(req.catch_interrupts);
  Progress progress(nonce);
  Machine machine;
  machine.pid = start_machine(argv, out.write, err.write);
  out.close_write();
  err.close_write();
  if (machine.pid < 0) return fail(std::string("fork: ") + std::strerror(errno));

  GuestRun result;
  std::string given_up;
  for (;;) {
    if (g_interrupt) {
      result.interrupted = g_interrupt;
      break;
    }
    // Once it has ended, what it wrote before is still to be read.
    bool exited = machine.poll_exit();
    Patience wait = exited ? Patience{} : patience(req, progress);
    if (!wait.given_up.empty()) {
      given_up = wait.given_up;
      break;
    }
    if (!exited && wait.seconds <= 0) break;  // answered, but still running
    pollfd polled[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    double nap = std::min(wait.seconds, 0.5);
    struct timespec ts = {static_cast<time_t>(nap),
                          static_cast<long>((nap - static_cast<time_t>(nap)) * 1e9)};
    int n = ppoll(polled, 2, &ts, &guard.wait_mask);
    if (n < 0 && errno != EINTR) {
      given_up = std::string("poll: ") + std::strerror(errno);
      break;
    }
    bool more = false;
    for (int i = 0; i < 2 && n > 0; ++i) {
      Pipe& pipe = i == 0 ? out : err;
      if (!(polled[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (take(pipe.read, i == 0, progress))
        more = true;
      else
        pipe.close_read();  // ppoll passes over a negative descriptor
    }
    // Ended, and the pipes empty (or held open by a descendant): done.
    if (exited && !more) break;
  }
  machine.stop();
  if (result.interrupted) return result;
  if (!given_up.empty()) return explained(given_up, progress);
  if (!progress.console.ended())
    return explained(
        std::string(progress.console.started() ? "the guest stopped before it sent its report"
                                               : "the guest stopped before the runner started") +
            " (the emulator ended " + machine.how_it_ended() + ")",
        progress);

  auto body = progress.console.body();
  if (!body) return explained("the guest's report cannot be read: " + body.error(), progress);
  auto archive = gunzip(*body, kMaxArchive);
  if (!archive) return explained("the guest's report cannot be read: " + archive.error(), progress);
  auto entries = read_newc(*archive);
  if (!entries) return explained("the guest's report cannot be read: " + entries.error(), progress);
  for (auto& e : *entries)
    if (!e.directory) result.files[e.path] = std::move(e.data);
  auto status = result.files.find("status");
  if (status == result.files.end() || status->second.empty())
    return explained("the guest's report holds no exit status of the runner", progress);
  result.status = std::atoi(status->second.c_str());
  auto span = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  result.boot_seconds = span(progress.booted, progress.started);
  result.suite_seconds = span(progress.started, progress.ran);
  result.collect_seconds = since(progress.ran);
  return result;
}

}  // namespace posixrt
