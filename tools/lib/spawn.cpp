#include "spawn.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

extern char** environ;

namespace posixrt {
namespace {

using Clock = std::chrono::steady_clock;

// The self-pipe: signal handlers only write a byte to it, the poll loop reads.
int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_interrupt = 0;
struct sigaction g_old_chld, g_old_int, g_old_term, g_old_hup;
bool g_caught_int = false, g_caught_term = false, g_caught_hup = false;
// The signal dispositions and the self-pipe are the process's own: two
// supervisors at once would take them from each other.
bool g_supervisor_alive = false;

// Catches sig unless whoever started us chose to ignore it (nohup, a shell's
// background job): that choice is theirs to make, and stays in force.
bool catch_unless_ignored(int sig, const struct sigaction& sa, struct sigaction* old) {
  if (sigaction(sig, nullptr, old) != 0 || old->sa_handler == SIG_IGN) return false;
  return sigaction(sig, &sa, nullptr) == 0;
}

void on_signal(int sig) {
  int saved = errno;
  if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP) g_interrupt = sig;
  char byte = 1;
  ssize_t ignored = write(g_wake[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

double since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string make_scratch_dir() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/posixrt-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return std::string();
  return std::string(buf.data());
}

std::vector<char*> c_strings(const std::vector<std::string>& v) {
  std::vector<char*> out;
  out.reserve(v.size() + 1);
  for (const auto& s : v) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

struct Supervisor::Child {
  int handle = 0;
  pid_t pid = -1;
  int out_fd = -1, err_fd = -1;
  Clock::time_point started;
  bool has_deadline = false;
  Clock::time_point deadline;
  std::size_t cap = 0;
  std::string scratch;   // removed when the child is finished
  RunResult result;
};

Supervisor::Supervisor(bool catch_interrupts) : catch_interrupts_(catch_interrupts) {
  if (g_supervisor_alive) {
    fprintf(stderr, "posixrt: internal error: a second Supervisor while one is running\n");
    abort();
  }
  g_supervisor_alive = true;
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  g_interrupt = 0;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGCHLD, &sa, &g_old_chld);
  if (catch_interrupts_) {
    g_caught_int = catch_unless_ignored(SIGINT, sa, &g_old_int);
    g_caught_term = catch_unless_ignored(SIGTERM, sa, &g_old_term);
    g_caught_hup = catch_unless_ignored(SIGHUP, sa, &g_old_hup);
  }
}

Supervisor::~Supervisor() {
  kill_all();
  sigaction(SIGCHLD, &g_old_chld, nullptr);
  if (g_caught_int) sigaction(SIGINT, &g_old_int, nullptr);
  if (g_caught_term) sigaction(SIGTERM, &g_old_term, nullptr);
  if (g_caught_hup) sigaction(SIGHUP, &g_old_hup, nullptr);
  g_caught_int = g_caught_term = g_caught_hup = false;
  close(g_wake[0]);
  close(g_wake[1]);
  g_wake[0] = g_wake[1] = -1;
  g_supervisor_alive = false;
}

int Supervisor::interrupted() const { return g_interrupt; }

int Supervisor::reject(const std::string& why) {
  int handle = next_handle_++;
  RunResult fail;
  fail.start_error = why;
  failed_.push_back({handle, fail});
  return handle;
}

int Supervisor::start(const SpawnRequest& req) {
  if (req.argv.empty()) return reject("no program given");

  auto child = std::make_unique<Child>();
  child->cap = req.output_cap;
  std::string cwd = req.cwd;
  if (cwd.empty()) {
    child->scratch = make_scratch_dir();
    if (child->scratch.empty())
      return reject(std::string("cannot make a scratch directory: ") + strerror(errno));
    cwd = child->scratch;
  }

  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    std::string why = std::string("pipe: ") + strerror(errno);
    if (!child->scratch.empty()) rmdir(child->scratch.c_str());
    return reject(why);
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    std::string why = std::string("pipe: ") + strerror(errno);
    close(out[0]);
    close(out[1]);
    if (!child->scratch.empty()) rmdir(child->scratch.c_str());
    return reject(why);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  // Whatever the caller has ignored, blocked or caught, the child starts from
  // the defaults; in a process group of its own but in our session, so that a
  // stop signal really stops it instead of being discarded.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETPGROUP);

  auto argv = c_strings(req.argv);
  auto envv = c_strings(req.env);
  char** envp = req.env.empty() ? environ : envv.data();
  pid_t pid = -1;
  child->started = Clock::now();
  int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(out[0]);
    close(err[0]);
    if (!child->scratch.empty()) std::filesystem::remove_all(child->scratch);
    return reject(req.argv[0] + ": " + strerror(rc));
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  child->handle = next_handle_++;
  child->pid = pid;
  child->out_fd = out[0];
  child->err_fd = err[0];
  child->result.started = true;
  child->result.pid = pid;
  if (req.timeout_seconds > 0) {
    // Far beyond any run, and within what the clock can add without overflow.
    double seconds = std::min(req.timeout_seconds, kMaxTimeoutSeconds);
    child->has_deadline = true;
    child->deadline = child->started + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  }
  int handle = child->handle;
  children_[pid] = std::move(child);
  return handle;
}

void Supervisor::read_output(Child& c, int fd) {
  bool is_out = fd == c.out_fd;
  std::string& sink = is_out ? c.result.out : c.result.err;
  bool& truncated = is_out ? c.result.out_truncated : c.result.err_truncated;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      std::size_t room = c.cap > sink.size() ? c.cap - sink.size() : 0;
      std::size_t take = std::min<std::size_t>(room, static_cast<std::size_t>(n));
      sink.append(buf, take);
      if (take < static_cast<std::size_t>(n)) truncated = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    close(fd);  // end of stream or an error: either way nothing more comes
    (is_out ? c.out_fd : c.err_fd) = -1;
    return;
  }
}

// What is still in the pipes once the child is gone; a descendant that
// escaped the process group may keep the write end open, so never block.
void Supervisor::drain(Child& c) {
  if (c.out_fd >= 0) read_output(c, c.out_fd);
  if (c.err_fd >= 0) read_output(c, c.err_fd);
  if (c.out_fd >= 0) close(c.out_fd);
  if (c.err_fd >= 0) close(c.err_fd);
  c.out_fd = c.err_fd = -1;
}

// Kills the program and whatever is left in its process group. The leader is
// killed by its pid as well: it may have moved itself into another group, and
// until it is reaped its pid cannot name anyone else.
static void kill_program(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

void Supervisor::finish(pid_t pid, int how, std::vector<Finished>& done) {
  auto it = children_.find(pid);
  if (it == children_.end()) return;
  Child& c = *it->second;
  siginfo_t si;
  memset(&si, 0, sizeof si);
  if (how == CLD_STOPPED || how == CLD_TRAPPED) {
    // Take the stop report off the queue, then end the whole group; the
    // child is reaped when the kill lands. It may have died since the report
    // was seen, and then this wait is its end: handle that like any other.
    if (waitid(P_PID, pid, &si, WEXITED | WSTOPPED | WNOHANG) != 0 || si.si_pid != pid) return;
    if (si.si_code == CLD_STOPPED || si.si_code == CLD_TRAPPED) {
      if (c.result.stop_signal == 0) c.result.stop_signal = si.si_status;
      kill_program(pid);
      return;
    }
    kill(-pid, SIGKILL);  // the leader is gone; only what it left is in its group
  } else {
    // The leader is still a zombie here, so its process group id cannot have
    // been handed to anyone else: kill what the program left behind, then reap.
    kill(-pid, SIGKILL);
    while (waitid(P_PID, pid, &si, WEXITED) != 0 && errno == EINTR) {
    }
  }
  c.result.seconds = since(c.started);
  if (si.si_code == CLD_EXITED) {
    c.result.exited = true;
    c.result.exit_status = si.si_status;
  } else if (si.si_code == CLD_KILLED || si.si_code == CLD_DUMPED) {
    c.result.term_signal = si.si_status;
  }
  // Timed out only if our kill is what ended it: a program that ended by
  // itself as its deadline came keeps its own ending.
  if (c.result.timed_out && c.result.term_signal != SIGKILL) c.result.timed_out = false;
  drain(c);
  if (!c.scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(c.scratch, ec);
  }
  done.push_back({c.handle, std::move(c.result)});
  children_.erase(it);
}

void Supervisor::reap(std::vector<Finished>& done) {
  for (;;) {
    siginfo_t si;
    memset(&si, 0, sizeof si);
    if (waitid(P_ALL, 0, &si, WEXITED | WSTOPPED | WNOHANG | WNOWAIT) != 0) return;
    if (si.si_pid == 0) return;
    if (children_.count(si.si_pid)) {
      finish(si.si_pid, si.si_code, done);
      continue;
    }
    // Someone else's child is first in line; look at ours one by one.
    std::vector<pid_t> ours;
    for (auto& [pid, c] : children_) ours.push_back(pid);
    for (pid_t pid : ours) {
      memset(&si, 0, sizeof si);
      if (waitid(P_PID, pid, &si, WEXITED | WSTOPPED | WNOHANG | WNOWAIT) == 0 && si.si_pid == pid)
        finish(pid, si.si_code, done);
    }
    return;
  }
}

void Supervisor::expire() {
  auto now = Clock::now();
  for (auto& [pid, c] : children_) {
    if (c->has_deadline && !c->result.timed_out && now >= c->deadline) {
      c->result.timed_out = true;
      kill_program(pid);
    }
  }
}

std::vector<Supervisor::Finished> Supervisor::wait(double max_seconds) {
  std::vector<Finished> done;
  done.swap(failed_);
  reap(done);
  if (!done.empty() || children_.empty()) return done;

  max_seconds = std::min(max_seconds, kMaxTimeoutSeconds);
  int timeout_ms = max_seconds < 0 ? -1 : static_cast<int>(max_seconds * 1000 + 0.999);
  auto now = Clock::now();
  for (auto& [pid, c] : children_) {
    if (!c->has_deadline || c->result.timed_out) continue;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c->deadline - now).count() + 1;
    left = std::clamp<long long>(left, 0, static_cast<long long>(kMaxTimeoutSeconds * 1000));
    if (timeout_ms < 0 || left < timeout_ms) timeout_ms = static_cast<int>(left);
  }

  std::vector<pollfd> fds;
  std::vector<Child*> owners;
  fds.push_back({g_wake[0], POLLIN, 0});
  owners.push_back(nullptr);
  for (auto& [pid, c] : children_) {
    for (int fd : {c->out_fd, c->err_fd}) {
      if (fd < 0) continue;
      fds.push_back({fd, POLLIN, 0});
      owners.push_back(c.get());
    }
  }
  if (!g_interrupt) {
    // The caller may have SIGCHLD (or SIGINT) blocked; let them in while we
    // sleep, or a child's end would go unnoticed until its deadline.
    sigset_t during;
    sigprocmask(SIG_SETMASK, nullptr, &during);
    sigdelset(&during, SIGCHLD);
    if (catch_interrupts_) {
      sigdelset(&during, SIGINT);
      sigdelset(&during, SIGTERM);
      sigdelset(&during, SIGHUP);
    }
    timespec ts{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int n = ppoll(fds.data(), fds.size(), timeout_ms < 0 ? nullptr : &ts, &during);
    if (n > 0) {
      if (fds[0].revents) {
        char buf[256];
        while (read(g_wake[0], buf, sizeof buf) > 0) {
        }
      }
      for (std::size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents) read_output(*owners[i], fds[i].fd);
    }
  }
  // What ended by itself is collected before any deadline is enforced.
  reap(done);
  expire();
  reap(done);
  return done;
}

std::vector<Supervisor::Finished> Supervisor::kill_all() {
  std::vector<Finished> done;
  done.swap(failed_);
  for (auto& [pid, c] : children_) {
    kill_program(pid);
    c->result.interrupted = true;
  }
  while (!children_.empty()) {
    pid_t pid = children_.begin()->first;
    siginfo_t si;
    memset(&si, 0, sizeof si);
    if (waitid(P_PID, pid, &si, WEXITED | WNOWAIT) != 0 && errno == EINTR) continue;
    finish(pid, si.si_code, done);
    children_.erase(pid);  // still there: not ours to wait for after all
  }
  return done;
}

RunResult run_one(const SpawnRequest& req) {
  Supervisor sup;
  sup.start(req);
  for (;;) {
    auto done = sup.wait();
    if (!done.empty()) return std::move(done.front().result);
  }
}

std::string signal_name(int sig) {
  static const char* const names[] = {
      nullptr,   "SIGHUP",  "SIGINT",    "SIGQUIT", "SIGILL",    "SIGTRAP", "SIGABRT",
      "SIGBUS",  "SIGFPE",  "SIGKILL",   "SIGUSR1", "SIGSEGV",   "SIGUSR2", "SIGPIPE",
      "SIGALRM", "SIGTERM", "SIGSTKFLT", "SIGCHLD", "SIGCONT",   "SIGSTOP", "SIGTSTP",
      "SIGTTIN", "SIGTTOU", "SIGURG",    "SIGXCPU", "SIGXFSZ",   "SIGVTALRM", "SIGPROF",
      "SIGWINCH", "SIGPOLL", "SIGPWR",   "SIGSYS"};
  if (sig > 0 && sig < static_cast<int>(sizeof names / sizeof names[0])) return names[sig];
  // Above 31 the names depend on the C library (which keeps some real-time
  // signals for itself) and, under an emulator, the number is the host's:
  // only the number is certain.
  return "signal " + std::to_string(sig);
}

}  // namespace posixrt
