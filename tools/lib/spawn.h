// Starting test programs in a clean state and collecting what they did.
//
// A child starts with every signal at its default disposition, an empty signal
// mask, standard input from /dev/null, its own process group inside our
// session, and a private working directory. It is finished when it is reaped:
// its process group is then killed, so nothing it started outlives it, and a
// descendant holding an output pipe cannot hold up the caller.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace posixrt {

// Longer timeouts are taken as this many seconds (more than eleven days):
// any run is over by then, and deadlines stay far from the clock's range.
constexpr double kMaxTimeoutSeconds = 1e6;

struct SpawnRequest {
  std::vector<std::string> argv;  // argv[0] is the path (or the emulator)
  std::vector<std::string> env;   // full environment (KEY=VALUE); empty = inherit
  std::string cwd;                // working directory ("" = a fresh private scratch dir)
  double timeout_seconds = 60;
  std::size_t output_cap = 1 << 20;  // per stream
};

struct RunResult {
  bool started = false;
  std::string start_error;
  bool exited = false;
  int exit_status = -1;
  int term_signal = 0;  // died by this signal
  int stop_signal = 0;  // was stopped by this signal (then killed)
  bool timed_out = false;
  std::string out, err;
  bool out_truncated = false, err_truncated = false;
  double seconds = 0;
  pid_t pid = -1;
  bool interrupted = false;  // killed because the caller gave up on it
  // Processes it left running, wherever they moved (whole runs only; each
  // "pid N: command line"); they have been killed.
  std::vector<std::string> escapees;
};

// Runs one program to its end and returns what it did.
RunResult run_one(const SpawnRequest&);

// Runs many programs at once from one thread: start() them, then call wait()
// until it has handed back every one. Only one Supervisor may exist at a time,
// since it owns the process's SIGCHLD disposition while it lives: making a
// second one ends the process with a message.
class Supervisor {
 public:
  struct Finished {
    int handle;
    RunResult result;
  };

  // With catch_interrupts (a whole run): SIGINT, SIGTERM, SIGHUP, SIGQUIT
  // and every other signal that would end the process and can be caught no
  // longer end it; interrupted() then tells which arrived first and wait()
  // returns early (one we were started with ignored stays ignored). A
  // program killed by that signal once it arrived is reported interrupted.
  // The process also becomes a child subreaper: whatever a program leaves
  // running (in another group or session, after a double fork) is found
  // when it ends, killed and named in its result's escapees. Programs die
  // with the process, and a guardian process ends what they started and
  // removes their scratch directories if the process is killed outright.
  explicit Supervisor(bool catch_interrupts = false);
  ~Supervisor();
  Supervisor(const Supervisor&) = delete;
  Supervisor& operator=(const Supervisor&) = delete;

  // Returns a handle. A program that cannot be started is not an error here:
  // its result (started == false) comes back from the next wait().
  int start(const SpawnRequest&);

  // A program the caller found it cannot start: its result (started ==
  // false, start_error == why) comes back from the next wait().
  int reject(const std::string& why);

  // Waits at most max_seconds (negative: until something happens) and returns
  // the programs that finished meanwhile, possibly none.
  std::vector<Finished> wait(double max_seconds = -1);

  // Kills every running program's process group, reaps them all and returns
  // their results, marked interrupted.
  std::vector<Finished> kill_all();

  std::size_t running() const { return children_.size() + failed_.size(); }
  // The interrupting signal if one arrived (catch_interrupts only), else 0.
  int interrupted() const;

 private:
  struct Child;
  void read_output(Child&, int fd);
  void drain(Child&);
  void finish(pid_t pid, int how, std::vector<Finished>& done);
  void reap(std::vector<Finished>& done);
  void expire();
  void sweep(pid_t leader, std::vector<std::string>& escapees);

  std::map<pid_t, std::unique_ptr<Child>> children_;
  std::vector<Finished> failed_;
  int next_handle_ = 1;
  bool catch_interrupts_;
  std::string run_;           // this run's mark (whole runs only)
  std::string scratch_root_;  // the programs' scratch directories are made here
  pid_t guardian_ = -1;
  int guardian_fd_ = -1;
};

// Name of a signal ("SIGSEGV"), or "signal N" above 31 and when it has none.
std::string signal_name(int sig);

}  // namespace posixrt
