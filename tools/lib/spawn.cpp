#include "spawn.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

extern char** environ;

namespace posixrt {
namespace {

using Clock = std::chrono::steady_clock;

// The self-pipe: signal handlers only write a byte to it, the poll loop reads.
int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_interrupt = 0;
struct sigaction g_old_chld;
// The signal dispositions and the self-pipe are the process's own: two
// supervisors at once would take them from each other.
bool g_supervisor_alive = false;

// Every signal that would end the process by default and can be caught:
// each ends a run the way the user's ^C does, with the programs killed,
// their scratch directories removed and the reports written.
constexpr int kInterrupts[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                               SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR,  SIGPOLL, SIGSTKFLT};
constexpr std::size_t kInterruptCount = sizeof kInterrupts / sizeof kInterrupts[0];
struct sigaction g_old_interrupt[kInterruptCount];
bool g_caught_interrupt[kInterruptCount] = {};

bool is_interrupt(int sig) {
  for (int s : kInterrupts)
    if (s == sig) return true;
  return false;
}

// Catches sig unless whoever started us chose to ignore it (nohup, a shell's
// background job): that choice is theirs to make, and stays in force.
bool catch_unless_ignored(int sig, const struct sigaction& sa, struct sigaction* old) {
  if (sigaction(sig, nullptr, old) != 0 || old->sa_handler == SIG_IGN) return false;
  return sigaction(sig, &sa, nullptr) == 0;
}

void on_signal(int sig) {
  int saved = errno;
  if (sig != SIGCHLD && g_interrupt == 0) g_interrupt = sig;
  char byte = 1;
  ssize_t ignored = write(g_wake[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

double since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string make_scratch_dir(const char* prefix) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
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

// The program named by a command word: as is when it has a slash, else the
// first executable regular file of that name along PATH.
std::string find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string::npos) return std::string();
    start = colon + 1;
  }
}

// What the new process needs between clone and exec. Until the exec it runs
// in our memory on a stack of its own, so it writes nothing of ours but
// `error` and `step`, and makes system calls directly: no library code that
// might take a lock or be intercepted.
struct Launchpad {
  const char* path;
  char* const* argv;
  char* const* envp;
  const char* cwd;
  int out_fd, err_fd;
  pid_t parent;
  bool die_with_parent;
  int error;
  const char* step;
};

// The kernel's own struct sigaction, for SIG_IGN and SIG_DFL only.
struct KernelSigaction {
  void* handler;
  unsigned long flags;
  void* restorer;
  unsigned long mask[2];
};
constexpr long kKernelSigsetBytes = 8;

#define LAUNCH_STEP(call, what) \
  do {                          \
    if ((call) < 0) {           \
      lp->error = errno;        \
      lp->step = what;          \
      syscall(SYS_exit, 127);   \
    }                           \
  } while (0)

__attribute__((no_sanitize("address", "undefined"))) int launch_child(void* arg) {
  Launchpad* lp = static_cast<Launchpad*>(arg);
  // Out of the caller's process group before anything else: from here on a
  // signal sent to that group (the terminal's ^C, ^\, ^Z) no longer reaches
  // this process.
  LAUNCH_STEP(syscall(SYS_setpgid, 0, 0), "setpgid");
  // What reached the group while we were still in it waits here, blocked
  // (we start with every signal blocked): it was meant for the caller, not
  // for a program that has not started yet. Ignoring a signal discards it
  // even when blocked; then each gets its default disposition.
  KernelSigaction ign{}, dfl{};
  ign.handler = reinterpret_cast<void*>(SIG_IGN);
  dfl.handler = reinterpret_cast<void*>(SIG_DFL);
  for (int sig = 1; sig < 65; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    syscall(SYS_rt_sigaction, sig, &ign, nullptr, kKernelSigsetBytes);
    syscall(SYS_rt_sigaction, sig, &dfl, nullptr, kKernelSigsetBytes);
  }
  // Ended with us when we are killed without a chance to end it ourselves.
  if (lp->die_with_parent) {
    LAUNCH_STEP(syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0), "prctl");
    if (syscall(SYS_getppid) != lp->parent) syscall(SYS_exit, 127);
  }
  // Standard input from the null device, the two pipes as standard output
  // and error. Copies above 2 first, so that none of them can be overwritten
  // by another when our own 0, 1 or 2 were closed.
  long null_fd = syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDONLY | O_CLOEXEC);
  LAUNCH_STEP(null_fd, "/dev/null");
  long out = syscall(SYS_fcntl, lp->out_fd, F_DUPFD_CLOEXEC, 3);
  LAUNCH_STEP(out, "fcntl");
  long err = syscall(SYS_fcntl, lp->err_fd, F_DUPFD_CLOEXEC, 3);
  LAUNCH_STEP(err, "fcntl");
  long in = null_fd > 2 ? null_fd : syscall(SYS_fcntl, null_fd, F_DUPFD_CLOEXEC, 3);
  LAUNCH_STEP(in, "fcntl");
  LAUNCH_STEP(syscall(SYS_dup3, in, 0, 0), "dup3");
  LAUNCH_STEP(syscall(SYS_dup3, out, 1, 0), "dup3");
  LAUNCH_STEP(syscall(SYS_dup3, err, 2, 0), "dup3");
  LAUNCH_STEP(syscall(SYS_chdir, lp->cwd), "chdir");
  unsigned long none[2] = {0, 0};
  LAUNCH_STEP(syscall(SYS_rt_sigprocmask, SIG_SETMASK, none, nullptr, kKernelSigsetBytes),
              "sigprocmask");
  syscall(SYS_execve, lp->path, lp->argv, lp->envp);
  lp->error = errno;
  lp->step = nullptr;
  syscall(SYS_exit, 127);
  return 127;
}

#undef LAUNCH_STEP

// Starts path in a new process group with a clean signal state; returns its
// pid, or -1 with why in `why`.
pid_t launch(Launchpad& lp, std::string& why) {
  // Blocked in the new process from its first instruction: no handler of
  // ours may run in it while it shares our memory, and no signal to our
  // group may act on it before it has left the group.
  alignas(64) static char stack[64 * 1024];
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  lp.error = 0;
  lp.step = nullptr;
  pid_t pid = clone(launch_child, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &lp);
  int clone_errno = errno;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (pid < 0) {
    why = std::string("clone: ") + strerror(clone_errno);
    return -1;
  }
  if (lp.error == 0 && lp.step == nullptr) return pid;
  // It never became the program: take its exit off the queue.
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  why = std::string(lp.path) + ": " + (lp.step ? std::string(lp.step) + ": " : "") +
        strerror(lp.error ? lp.error : ECHILD);
  return -1;
}

// --- What programs leave behind ---------------------------------------------

// The environment variable that marks every process of a run's programs:
// its value is "<run>/<handle>". Whatever a program starts inherits it, in
// whatever group or session it moves to, and so can be traced back to it.
constexpr const char kJobVariable[] = "POSIXRT_JOB";

std::string read_small(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The value of POSIXRT_JOB in a process's environment, or "".
std::string job_tag_of(pid_t pid) {
  std::string env = read_small("/proc/" + std::to_string(pid) + "/environ");
  const std::string key = std::string(kJobVariable) + "=";
  std::size_t at = 0;
  while (at < env.size()) {
    std::size_t end = env.find('\0', at);
    if (end == std::string::npos) end = env.size();
    if (env.compare(at, key.size(), key) == 0)
      return env.substr(at + key.size(), end - at - key.size());
    at = end + 1;
  }
  return std::string();
}

// "pid 123: sleep 100", from the process's command line.
std::string describe_process(pid_t pid) {
  std::string cmd = read_small("/proc/" + std::to_string(pid) + "/cmdline");
  while (!cmd.empty() && cmd.back() == '\0') cmd.pop_back();
  for (char& c : cmd)
    if (c == '\0')
      c = ' ';
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = '?';
  if (cmd.size() > 200) cmd = cmd.substr(0, 200) + "...";
  if (cmd.empty()) cmd = "?";
  return "pid " + std::to_string(pid) + ": " + cmd;
}

struct ProcState {
  char state = '?';
  pid_t pgrp = 0;
};

ProcState proc_state(pid_t pid) {
  std::string stat = read_small("/proc/" + std::to_string(pid) + "/stat");
  ProcState ps;
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return ps;
  std::istringstream in(stat.substr(close + 1));
  pid_t ppid = 0;
  in >> ps.state >> ppid >> ps.pgrp;
  return ps;
}

// Our own children, as the kernel lists them (orphans adopted as subreaper
// among them).
std::vector<pid_t> own_children() {
  std::string list = read_small("/proc/self/task/" + std::to_string(getpid()) + "/children");
  std::vector<pid_t> out;
  std::istringstream in(list);
  pid_t pid;
  while (in >> pid) out.push_back(pid);
  return out;
}

void reap_now(pid_t pid) {
  siginfo_t si;
  while (waitid(P_PID, pid, &si, WEXITED) != 0 && errno == EINTR) {
  }
}

// Every process carrying this run's mark, found through /proc.
std::vector<pid_t> marked_processes(const std::string& run) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::string name = entry.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::stol(name));
    std::string tag = job_tag_of(pid);
    if (tag.compare(0, run.size() + 1, run + "/") == 0) out.push_back(pid);
  }
  return out;
}

// The guardian: a small process that outlives us only to end what our
// programs started and remove their scratch directories when we are killed
// without a chance to do it ourselves (SIGKILL, a crash). It waits for the
// end of a pipe only we hold; a byte on it means we ended properly.
[[noreturn]] void guard(int pipe_fd, const std::string& run, const std::string& scratch_root) {
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP && sig != SIGCHLD) signal(sig, SIG_IGN);
  char byte;
  ssize_t n;
  while ((n = read(pipe_fd, &byte, 1)) < 0 && errno == EINTR) {
  }
  if (n == 1) _exit(0);
  for (int round = 0; round < 50; ++round) {
    auto left = marked_processes(run);
    if (left.empty()) break;
    for (pid_t pid : left) kill(pid, SIGKILL);
    usleep(20000);
  }
  std::error_code ec;
  if (!scratch_root.empty()) std::filesystem::remove_all(scratch_root, ec);
  _exit(0);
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
  std::string scratch;  // removed when the child is finished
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
  if (!catch_interrupts_) return;
  for (std::size_t i = 0; i < kInterruptCount; ++i)
    g_caught_interrupt[i] = catch_unless_ignored(kInterrupts[i], sa, &g_old_interrupt[i]);

  // A whole run: what its programs leave behind is ours to find and end.
  // As subreaper we adopt whatever they orphan, wherever it moved; the mark
  // in the environment tells whose it was; the guardian cleans up after us
  // if we are killed.
  prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
  run_ = std::to_string(getpid()) + "." + std::to_string(Clock::now().time_since_epoch().count());
  scratch_root_ = make_scratch_dir("posixrt-run");
  int guard_pipe[2];
  if (pipe2(guard_pipe, O_CLOEXEC) != 0) return;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
    }
    setpgid(0, 0);  // out of reach of the terminal's signals to our group
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != guard_pipe[0]) close(fd);
    guard(guard_pipe[0], run_, scratch_root_);
  }
  close(guard_pipe[0]);
  if (pid < 0) {
    close(guard_pipe[1]);
    return;
  }
  guardian_ = pid;
  guardian_fd_ = guard_pipe[1];
}

Supervisor::~Supervisor() {
  kill_all();
  if (catch_interrupts_) {
    std::vector<std::string> ignored;
    sweep(0, ignored);
    if (!scratch_root_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(scratch_root_, ec);
    }
    if (guardian_fd_ >= 0) {
      ssize_t w = write(guardian_fd_, "q", 1);
      (void)w;
      close(guardian_fd_);
      reap_now(guardian_);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
  }
  sigaction(SIGCHLD, &g_old_chld, nullptr);
  for (std::size_t i = 0; i < kInterruptCount; ++i) {
    if (g_caught_interrupt[i]) sigaction(kInterrupts[i], &g_old_interrupt[i], nullptr);
    g_caught_interrupt[i] = false;
  }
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
  std::string path = find_program(req.argv[0]);
  if (path.empty()) return reject(req.argv[0] + ": not found in PATH");

  auto child = std::make_unique<Child>();
  child->cap = req.output_cap;
  int handle = next_handle_++;
  std::string cwd = req.cwd;
  if (cwd.empty()) {
    if (!scratch_root_.empty()) {
      child->scratch = scratch_root_ + "/" + std::to_string(handle);
      if (mkdir(child->scratch.c_str(), 0700) != 0) child->scratch.clear();
    } else {
      child->scratch = make_scratch_dir("posixrt");
    }
    if (child->scratch.empty())
      return reject(std::string("cannot make a scratch directory: ") + strerror(errno));
    cwd = child->scratch;
  }
  auto drop_scratch = [&] {
    if (!child->scratch.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(child->scratch, ec);
    }
  };

  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    std::string why = std::string("pipe: ") + strerror(errno);
    drop_scratch();
    return reject(why);
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    std::string why = std::string("pipe: ") + strerror(errno);
    close(out[0]);
    close(out[1]);
    drop_scratch();
    return reject(why);
  }

  // The environment asked for (or ours), with the run's mark when we keep
  // track of what programs leave behind, and never an outer run's mark.
  std::vector<std::string> env;
  if (req.env.empty()) {
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
  } else {
    env = req.env;
  }
  const std::string key = std::string(kJobVariable) + "=";
  std::erase_if(env, [&](const std::string& e) { return e.compare(0, key.size(), key) == 0; });
  if (!run_.empty()) env.push_back(key + run_ + "/" + std::to_string(handle));

  auto argv = c_strings(req.argv);
  auto envv = c_strings(env);
  Launchpad lp{};
  lp.path = path.c_str();
  lp.argv = argv.data();
  lp.envp = envv.data();
  lp.cwd = cwd.c_str();
  lp.out_fd = out[1];
  lp.err_fd = err[1];
  lp.parent = getpid();
  lp.die_with_parent = catch_interrupts_;
  child->started = Clock::now();
  std::string why;
  pid_t pid = launch(lp, why);
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    drop_scratch();
    RunResult fail;
    fail.start_error = why;
    failed_.push_back({handle, fail});
    return handle;
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  child->handle = handle;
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
  children_[pid] = std::move(child);
  return handle;
}

// Ends what the finished program `leader` (0: every finished program) left
// running. Each of our children that is not a running program is an orphan
// of one: a member of the leader's group still dying of our kill is waited
// for; anything else whose mark is not a running program's was left behind,
// is described in `escapees`, killed with its group and waited for. Its own
// children come to us as it dies, so this goes on until nothing is left.
void Supervisor::sweep(pid_t leader, std::vector<std::string>& escapees) {
  std::set<std::string> running;
  for (auto& [pid, c] : children_)
    if (pid != leader) running.insert(run_ + "/" + std::to_string(c->handle));
  for (int round = 0; round < 1000; ++round) {
    bool acted = false;
    for (pid_t pid : own_children()) {
      if (children_.count(pid) || pid == guardian_) continue;
      siginfo_t si;
      memset(&si, 0, sizeof si);
      if (waitid(P_PID, pid, &si, WEXITED | WNOHANG) == 0 && si.si_pid == pid) {
        acted = true;  // ended by itself meanwhile
        continue;
      }
      std::string tag = job_tag_of(pid);
      if (running.count(tag)) continue;
      ProcState ps = proc_state(pid);
      if (ps.state == 'Z' || (leader != 0 && ps.pgrp == leader)) {
        kill(pid, SIGKILL);
        reap_now(pid);
        acted = true;
        continue;
      }
      escapees.push_back(describe_process(pid));
      if (ps.pgrp == pid) kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      reap_now(pid);
      acted = true;
    }
    if (!acted) return;
  }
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
  if (catch_interrupts_) {
    // A death by the signal that interrupts the run, once we know of the
    // interrupt, is the interrupt's doing, not the program's.
    sigset_t pending;
    sigpending(&pending);
    int sig = c.result.term_signal;
    if (sig && is_interrupt(sig) && (g_interrupt == sig || sigismember(&pending, sig) == 1))
      c.result.interrupted = true;
    sweep(pid, c.result.escapees);
  }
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
    if (catch_interrupts_) {
      // An orphan we adopted: take its end (or its stop) off the queue; one
      // still running is for sweep() to find.
      pid_t other = si.si_pid;
      bool ended = si.si_code == CLD_EXITED || si.si_code == CLD_KILLED || si.si_code == CLD_DUMPED;
      memset(&si, 0, sizeof si);
      waitid(P_PID, other, &si, (ended ? WEXITED : WSTOPPED) | WNOHANG);
      if (ended && other == guardian_) guardian_ = -1;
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
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(c->deadline - now).count() + 1;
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
      nullptr,     "SIGHUP",  "SIGINT",    "SIGQUIT", "SIGILL",   "SIGTRAP", "SIGABRT", "SIGBUS",
      "SIGFPE",    "SIGKILL", "SIGUSR1",   "SIGSEGV", "SIGUSR2",  "SIGPIPE", "SIGALRM", "SIGTERM",
      "SIGSTKFLT", "SIGCHLD", "SIGCONT",   "SIGSTOP", "SIGTSTP",  "SIGTTIN", "SIGTTOU", "SIGURG",
      "SIGXCPU",   "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGWINCH", "SIGPOLL", "SIGPWR",  "SIGSYS"};
  if (sig > 0 && sig < static_cast<int>(sizeof names / sizeof names[0])) return names[sig];
  // Above 31 the names depend on the C library (which keeps some real-time
  // signals for itself) and, under an emulator, the number is the host's:
  // only the number is certain.
  return "signal " + std::to_string(sig);
}

}  // namespace posixrt
