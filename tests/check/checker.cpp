/*
 * Runs link, record and fault-case checks over each tree given. run first loads every expected
 * record and fault case, then opens the trees. For each tree it checks links at once and queues
 * record and fault runs as CheckJob entries. run_all spawns the jobs through the job loop, and
 * compare_with_expected judges each result against its ExpectedRecord and any message queue left
 * behind. Every verdict goes through pass or fail_block, which keep the counts behind the exit
 * status, and jobs hold pointers into index_, cases_ and run's tree list, so none of these may
 * change once jobs are queued.
 */
#include "checker.h"

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <iostream>
#include <set>

#include "elf.h"
#include "expected_index.h"
#include "files.h"
#include "job_loop.h"
#include "mismatch.h"
#include "mqueue.h"
#include "programs.h"
#include "selection.h"
#include "spawn.h"
#include "target.h"
#include "tree.h"

extern char** environ;

namespace posixrt::check {
namespace {

namespace fs = std::filesystem;

// One program run the checker compares with what is expected of it.
struct CheckJob {
  // Points at the Target inside run's local tree vector, which lives until run_all has finished.
  const Target* target;
  std::string title;  // what is checked, for the report
  // Points either into index_.records or at a case in cases_.
  const ExpectedRecord* expected;
  std::vector<std::string> argv, env;
};

// A tree by its target and, when it is not the usual build/<target>, its path.
std::string label(const Target& t) {
  fs::path tree(t.tree);
  // A tree whose last component is the target name, with or without a trailing slash (build/host
  // or build/host/), is shown by the name alone; any other path follows the name.
  if (tree.filename() == t.name ||
      (tree.filename().empty() && tree.parent_path().filename() == t.name))
    return t.name;
  return t.name + " " + t.tree;
}

// check_link compares the needed libraries with this name: libc.so for musl, libc.so.6 otherwise.
std::string libc_soname(const Target& t) { return t.libc == "musl" ? "libc.so" : "libc.so.6"; }

int timeout(const Target& t) { return t.emulator.empty() ? 60 : 120; }

// Our environment, without what would change how a program behaves.
std::vector<std::string> clean_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    std::string key = kv.substr(0, kv.find('='));
    // Fault jobs add LD_PRELOAD and POSIXRT_FAULTS back on their own, so each job sees only the
    // values meant for it.
    if (key == "LD_PRELOAD" || key == "POSIXRT_FAULTS" || key == "QEMU_SET_ENV" ||
        key == "QEMU_LD_PREFIX")
      continue;
    env.push_back(kv);
  }
  return env;
}

// Test ids of the programs of a tree that can be run.
std::set<std::string> built_programs(const Tree& tree) {
  std::set<std::string> ids;
  for (const auto& id : tree.programs)
    if (is_executable(program_path(tree.target, id))) ids.insert(id);
  return ids;
}

// Every executable file under the suite directory, for the link check.
std::vector<std::string> executables(const Target& t) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(t.suite_dir, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // An iteration error stops the walk and keeps what was found so far.
    if (ec) break;
    // CMakeFiles directories are not descended into, so nothing under them is link-checked.
    if (it->is_directory() && it->path().filename() == "CMakeFiles") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && is_executable(it->path())) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class Checker {
 public:
  explicit Checker(const CheckOptions& o) : o_(o) {}

  int run() {
    // When none of the three kinds is selected, all of them run.
    bool all = !o_.records && !o_.faults && !o_.links;
    load_records();
    load_cases();
    prepare_mqueue();
    std::vector<Tree> trees;
    for (const auto& dir : o_.trees) {
      auto tree = open_tree(dir);
      // A tree that cannot be opened counts as one failure, and the remaining trees are still
      // checked.
      if (!tree) {
        fail_line("tree " + dir + ": " + tree.error());
        continue;
      }
      trees.push_back(std::move(*tree));
    }
    for (const auto& tree : trees) {
      // Link checks run and print here, before any program job, since only run_all starts the
      // jobs.
      if (all || o_.links) check_links(tree.target);
      if (all || o_.records) queue_records(tree);
      if (all || o_.faults) queue_faults(tree);
    }
    run_all();
    std::cout << passed_ << " passed, " << failed_ << " failed" << std::endl;
    return failed_ == 0 ? 0 : 1;
  }

 private:
  bool wanted(const std::string& id) const { return selected(o_.only, id); }

  void pass(const std::string& what) {
    ++passed_;
    if (o_.verbose) std::cout << "ok   " << what << "\n";
  }
  void fail_block(const std::string& head, const std::string& body) {
    ++failed_;
    std::cout << "FAIL " << head << "\n" << body << std::flush;
  }
  void fail_line(const std::string& what) { fail_block(what, ""); }

  std::string relative(const std::string& path) const {
    std::error_code ec;
    auto rel = fs::relative(path, fs::path(o_.tests_dir).parent_path(), ec);
    // Falls back to the path as given when it cannot be made relative to the parent of tests_dir.
    return ec || rel.empty() ? path : rel.string();
  }

  // Reads every record once; a malformed one is a failure of its own.
  void load_records() {
    index_ = load_expected(
        (fs::path(o_.tests_dir) / "expected").string(),
        [&](const std::string& id) { return wanted(id); },
        [&](const std::string& p) { return relative(p); });
    for (const auto& m : index_.malformed) fail_line(m);
  }

  void load_cases() {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(fs::path(o_.tests_dir) / "faults", ec))
      if (f.path().extension() == ".cases") files.push_back(f.path());
    // Sorted so that the cases, and the jobs made from them, come in file-name order.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      auto text = read_file(path);
      auto cases = text ? parse_cases(*text, relative(path))
                        : Expected<std::vector<FaultCase>>(fail(text.error()));
      if (!cases) {
        fail_line(cases.error());
        continue;
      }
      for (auto& c : *cases)
        if (wanted(c.id)) cases_.push_back(std::move(c));
    }
  }

  void check_links(const Target& t) {
    std::vector<std::string> files;
    for (const auto& path : executables(t)) {
      std::string rel = fs::relative(path, t.suite_dir).string();
      if (wanted(rel)) files.push_back(path);
    }
    // The fault library joins the link check only on an unrestricted run, since it has no test id
    // that --only could match.
    if (o_.only.empty() && !t.faultlib.empty()) files.push_back(t.faultlib);
    for (const auto& path : files) {
      std::string what = "links " + path + " [" + label(t) + "]";
      auto needed = needed_libraries(path);
      if (!needed) {
        fail_line(what + ": " + needed.error());
        continue;
      }
      Status linked = check_link(*needed, libc_soname(t));
      if (linked)
        pass(what);
      else
        fail_line(what + ": " + linked.error());
    }
  }

  void queue_records(const Tree& tree) {
    const Target& t = tree.target;
    auto built = built_programs(tree);
    std::set<std::string> ids;
    for (const auto& id : built)
      if (wanted(id)) ids.insert(id);
    // The ids are the wanted built programs plus every loaded record, so a record without a
    // program and a program without a record each fail below; ids in index_.broken are dropped
    // altogether.
    for (const auto& [id, files] : index_.files) ids.insert(id);
    for (const auto& id : index_.broken) ids.erase(id);
    for (const auto& id : ids) {
      std::string head = id + " [" + label(t) + "]";
      // An empty result means no record for this target name, its libc or in common.
      std::string path = index_.lookup(id, t.name, t.libc);
      if (!built.count(id)) {
        fail_line(head + ": has a record but no built program " + program_path(t, id));
        continue;
      }
      if (path.empty()) {
        fail_line(head + ": built, but has no record tests/expected/" + id + ".rec");
        continue;
      }
      CheckJob job;
      job.target = &t;
      job.title = head + " record " + relative(path);
      job.expected = &index_.records.at(path);
      job.argv = launch_command(t, program_path(t, id)).argv;
      job.env = clean_environment();
      jobs_.push_back(std::move(job));
    }
  }

  void queue_faults(const Tree& tree) {
    const Target& t = tree.target;
    auto built = built_programs(tree);
    for (const auto& c : cases_) {
      // Cases that do not apply to this target or libc are skipped silently, counting neither as
      // passed nor as failed.
      if (!c.applies_to(t.name, t.libc)) continue;
      std::string head = c.id + " [" + label(t) + "] case " + c.file + ":" +
                         std::to_string(c.line) + " (" + c.faults + ")";
      if (!built.count(c.id)) {
        fail_line(head + ": no built program " + program_path(t, c.id));
        continue;
      }
      // A missing or unreadable fault library fails each applicable case, not the tree once.
      if (t.faultlib.empty() || access(t.faultlib.c_str(), R_OK) != 0) {
        fail_line(head + ": the tree has no fault library (" + t.faultlib + ")");
        continue;
      }
      CheckJob job;
      job.target = &t;
      job.title = head;
      job.expected = &c.expected;
      // The preload reaches the guest only (an emulator passes it with -E);
      // the rules travel in the environment, which the guest inherits, since
      // they may hold commas that -E would split.
      std::string preload = "LD_PRELOAD=" + fs::absolute(t.faultlib).string();
      job.argv = launch_command(t, program_path(t, c.id), {preload}).argv;
      job.env = clean_environment();
      // Without an emulator the preload goes straight into the child's environment; with one, it
      // is carried in argv by launch_command.
      if (t.emulator.empty()) job.env.push_back(preload);
      job.env.push_back("POSIXRT_FAULTS=" + c.faults);
      jobs_.push_back(std::move(job));
    }
  }

  // Message queues outlive their process: a program's own carry its pid.
  void prepare_mqueue() {
    // Mounting is tried only when running as root; otherwise leak detection is switched off.
    have_mqueue_ = mqueue_fs_mounted() || (geteuid() == 0 && mount_mqueue_fs());
    if (!have_mqueue_)
      std::cout << "note: " << kMqueueDir
                << " is not mounted; message queues left behind are not detected\n";
  }

  void compare_with_expected(const CheckJob& job, const RunResult& r) {
    Outcome o;
    o.exited = r.exited;
    o.exit_status = r.exit_status;
    if (r.term_signal) o.signal = signal_name(r.term_signal);
    if (r.stop_signal) o.stopped = signal_name(r.stop_signal);
    o.out = r.out;
    o.err = r.err;
    // Only one trouble is recorded: a start failure takes precedence over a timeout, and a timeout
    // over truncated output.
    if (!r.started)
      o.trouble = "could not be started: " + r.start_error;
    else if (r.timed_out)
      o.trouble = "did not end within " + std::to_string(timeout(*job.target)) + " s";
    else if (r.out_truncated || r.err_truncated)
      o.trouble = "output beyond the cap was cut";
    auto found = mismatches(*job.expected, o);
    // Queues are looked for only when the program started, since only then is there a pid to
    // match. They are removed as they are found, so each is reported once.
    if (have_mqueue_ && r.started)
      for (const auto& q : remove_leaked_queues(kMqueueDir, r.pid))
        found.push_back("  left the message queue " + q + " behind (removed now)\n");
    if (found.empty()) {
      pass(job.title);
      return;
    }
    std::string body;
    for (const auto& f : found) body += f;
    fail_block(job.title, body);
  }

  void run_all() {
    if (jobs_.empty()) return;
    InOrder scheduler(jobs_.size(), static_cast<std::size_t>(o_.jobs));
    std::size_t cut_short = 0;
    JobHooks hooks;
    hooks.prepare = [&](std::size_t i) {
      JobStart start;
      start.request.argv = jobs_[i].argv;
      start.request.env = jobs_[i].env;
      start.request.timeout_seconds = timeout(*jobs_[i].target);
      return start;
    };
    hooks.finished = [&](std::size_t i, RunResult r, int interrupt) {
      // A job cut off by an interrupt is not compared with its record; it is only counted in
      // cut_short.
      if (interrupt)
        ++cut_short;
      else
        compare_with_expected(jobs_[i], r);
    };
    if (run_jobs(scheduler, hooks)) {
      std::cout << "interrupted\n";
      // After an interrupt, the jobs the scheduler still holds and those cut short each add one
      // failure.
      failed_ += static_cast<int>(scheduler.remaining() + cut_short);
    }
  }

  const CheckOptions& o_;
  ExpectedIndex index_;
  std::vector<FaultCase> cases_;
  std::deque<CheckJob> jobs_;
  bool have_mqueue_ = false;
  int passed_ = 0, failed_ = 0;
};

}  // namespace

// A fresh Checker is built for each call, so counts and loaded state never carry over.
int run_checks(const CheckOptions& o) { return Checker(o).run(); }

}  // namespace posixrt::check
