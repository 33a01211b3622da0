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
#include <random>
#include <set>

#include "files.h"
#include "frame.h"

namespace posixrt {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxArchive = 1u << 30;

volatile sig_atomic_t g_interrupt = 0;
void note_interrupt(int sig) { g_interrupt = sig; }

double since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string nonce() {
  std::random_device random;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x%08x%08x", random(), random(), random());
  return buf;
}

std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A directory that goes away with everything in it.
struct ScratchDir {
  std::string path;
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// The emulator's process group, killed and reaped unless it ended by itself.
struct Machine {
  pid_t pid = -1;
  int status = 0;
  bool reaped = false;
  bool poll_exit() {
    if (reaped || pid < 0) return reaped;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) reaped = true;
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
  ~Machine() { stop(); }
};

// Our handlers for the interrupting signals while the guest runs; those we
// were started with ignored stay ignored.
struct InterruptGuard {
  bool active = false;
  struct sigaction old[3];
  sigset_t old_mask;
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  explicit InterruptGuard(bool catch_them) {
    g_interrupt = 0;
    sigset_t block;
    sigemptyset(&block);
    for (int sig : kSignals) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &old_mask);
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

Status write_initrd(const std::string& path, const std::string& image, const std::string& extra) {
  auto base = read_file(image, kMaxArchive);
  if (!base) return fail("guest image " + base.error());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(path + ": " + std::strerror(errno));
  // The kernel finds an uncompressed archive after the image only at a
  // multiple of 4; it skips the zeros before it.
  std::string pad((4 - base->size() % 4) % 4, '\0');
  bool ok = std::fwrite(base->data(), 1, base->size(), f) == base->size() &&
            std::fwrite(pad.data(), 1, pad.size(), f) == pad.size() &&
            std::fwrite(extra.data(), 1, extra.size(), f) == extra.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return fail(path + ": cannot be written");
  return {};
}

// The run's archive: its arguments, then each file after the directories
// above it.
std::string run_archive(const GuestRequest& req, const std::string& nonce) {
  std::vector<NewcEntry> entries;
  std::set<std::string> dirs = {"run.d"};
  auto add_parents = [&](const std::string& path) {
    for (auto slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      std::string dir = path.substr(0, slash);
      if (dirs.insert(dir).second) entries.push_back({dir, true, 0755, ""});
    }
  };
  std::string cwd = req.cwd;
  while (cwd.size() > 1 && cwd[0] == '/') cwd.erase(0, 1);
  if (cwd != "/" && !cwd.empty()) add_parents(cwd + "/");
  for (const auto& f : req.files) {
    add_parents(f.path);
    entries.push_back(f);
  }
  std::string args = "nonce=" + nonce + "\ncwd=" + quoted(req.cwd) + "\nset -- " +
                     shell_words(req.argv) + "\n";
  entries.push_back({"run.d/args", false, 0600, args});
  return write_newc(entries);
}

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
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) signal(sig, SIG_DFL);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(127);
  execvp(args[0], args.data());
  std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(errno));
  _exit(127);
}

std::string first_line(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.size() > 300 ? line.substr(0, 300) + "..." : line;
}

}  // namespace

std::string shell_words(const std::vector<std::string>& argv) {
  std::string out;
  for (const auto& a : argv) out += (out.empty() ? "" : " ") + quoted(a);
  return out;
}

Expected<GuestRun> run_guest(const GuestRequest& req) {
  if (req.machine.qemu.empty()) return fail("the guest machine has no emulator command");
  for (const auto& path : {req.machine.kernel, req.machine.image})
    if (access(path.c_str(), R_OK) != 0)
      return fail(path + ": " + std::strerror(errno) + " (build the tree to make it)");

  ScratchDir scratch;
  std::string pattern =
      (std::filesystem::temp_directory_path() / "posixrt-guest-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return fail(pattern + ": " + std::strerror(errno));
  scratch.path = pattern;
  std::string key = nonce();
  std::string initrd = scratch.path + "/initrd";
  if (auto s = write_initrd(initrd, req.machine.image, run_archive(req, key)); !s)
    return fail(s.error());

  std::vector<std::string> argv = req.machine.qemu;
  for (const char* a : {"-display", "none", "-monitor", "none", "-serial", "stdio",
                        "-no-reboot", "-nic", "none"})
    argv.push_back(a);
  argv.insert(argv.end(), {"-kernel", req.machine.kernel, "-initrd", initrd, "-append",
                           req.machine.append});

  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return fail(std::string("pipe: ") + std::strerror(errno));
  }
  InterruptGuard guard(req.catch_interrupts);
  Machine machine;
  auto t0 = Clock::now();
  machine.pid = start_machine(argv, out_pipe[1], err_pipe[1]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (machine.pid < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return fail(std::string("fork: ") + std::strerror(errno));
  }

  ConsoleScanner console(key);
  std::string qemu_err;
  Clock::time_point started{}, ran{}, ended{}, heard = t0;
  bool out_open = true, err_open = true;
  std::string failure;
  GuestRun result;
  sigset_t wait_mask = guard.old_mask;
  for (int sig : InterruptGuard::kSignals) sigdelset(&wait_mask, sig);

  char buffer[1 << 16];
  // Reads what one pipe holds; false at its end.
  auto take = [&](int fd, bool console_pipe) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    if (!console_pipe) {
      if (qemu_err.size() < 64 * 1024) qemu_err.append(buffer, got);
      return true;
    }
    heard = Clock::now();
    for (GuestEvent e : console.feed(std::string_view(buffer, got))) {
      if (e == GuestEvent::Started) started = heard;
      if (e == GuestEvent::Ran) ran = heard;
      if (e == GuestEvent::End) ended = heard;
    }
    return true;
  };
  for (;;) {
    if (g_interrupt) {
      result.interrupted = g_interrupt;
      break;
    }
    bool exited = machine.poll_exit();
    double left;
    if (exited) {
      left = 0;  // what it wrote before it ended is still in the pipes
    } else if (!console.started()) {
      left = req.boot_timeout - since(t0);
      if (left <= 0) failure = "the guest did not start the runner within " +
                               std::to_string(static_cast<long>(req.boot_timeout)) + " s";
    } else if (ran == Clock::time_point{}) {
      double quiet = req.silence_timeout - since(heard);
      double total = req.run_timeout - since(started);
      left = std::min(quiet, total);
      if (quiet <= 0)
        failure = "the guest said nothing for " +
                  std::to_string(static_cast<long>(req.silence_timeout)) + " s while the suite ran";
      else if (total <= 0)
        failure = "the suite did not finish in the guest within " +
                  std::to_string(static_cast<long>(req.run_timeout)) + " s";
    } else if (!console.ended()) {
      left = req.silence_timeout - since(heard);
      if (left <= 0) failure = "the guest stopped in the middle of its report";
    } else {
      // Everything has arrived; a machine slow to power off is stopped.
      left = req.boot_timeout - since(ended);
      if (left <= 0) break;
    }
    if (!failure.empty()) break;
    pollfd fds[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0}};
    double wait = std::max(0.0, std::min(left, 0.5));
    struct timespec ts = {static_cast<time_t>(wait),
                          static_cast<long>((wait - static_cast<time_t>(wait)) * 1e9)};
    int n = (out_open || err_open) ? ppoll(fds, 2, &ts, &wait_mask) : ppoll(nullptr, 0, &ts, &wait_mask);
    if (n < 0 && errno != EINTR) {
      failure = std::string("poll: ") + std::strerror(errno);
      break;
    }
    bool read_any = false;
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
      read_any = (out_open = take(out_pipe[0], true)) || read_any;
    if (n > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
      read_any = (err_open = take(err_pipe[0], false)) || read_any;
    // Ended, and nothing more in the pipes (or only a leftover descendant
    // holding them open): done.
    if (exited && !read_any) break;
  }
  machine.stop();
  close(out_pipe[0]);
  close(err_pipe[0]);
  if (result.interrupted) return result;

  if (failure.empty() && !console.ended()) {
    std::string how = WIFEXITED(machine.status)
                          ? "with status " + std::to_string(WEXITSTATUS(machine.status))
                          : "by signal " + std::to_string(WTERMSIG(machine.status));
    failure = std::string(console.started() ? "the guest stopped before it sent its report"
                                            : "the guest stopped before the runner started") +
              " (the emulator ended " + how + ")";
  }
  auto explain = [&](const std::string& what) {
    std::string text = what;
    if (!console.panic().empty()) text += "; the kernel panicked: " + console.panic();
    if (!qemu_err.empty()) text += "; the emulator said: " + first_line(qemu_err);
    std::string tail = console.tail();
    if (!tail.empty()) text += "\nlast lines of the guest's console:\n" + tail;
    return fail(text);
  };
  if (!failure.empty()) return explain(failure);

  auto body = console.body();
  if (!body) return explain("the guest's report cannot be read: " + body.error());
  auto archive = gunzip(*body, kMaxArchive);
  if (!archive) return explain("the guest's report cannot be read: " + archive.error());
  auto entries = read_newc(*archive);
  if (!entries) return explain("the guest's report cannot be read: " + entries.error());
  for (auto& e : *entries)
    if (!e.directory) result.files[e.path] = std::move(e.data);
  auto status = result.files.find("status");
  if (status == result.files.end() || status->second.empty())
    return explain("the guest's report holds no exit status of the runner");
  result.status = std::atoi(status->second.c_str());
  result.boot_seconds = std::chrono::duration<double>(started - t0).count();
  result.suite_seconds = std::chrono::duration<double>(ran - started).count();
  result.collect_seconds = since(ran);
  return result;
}

}  // namespace posixrt
