// posixrt-check: runs the programs of one or more build trees and compares
// each with its expected record, runs every fault case with the tree's fault
// library preloaded, and checks that every program links the C library alone.
// The last line is always "N passed, N failed".
#include <dirent.h>
#include <fnmatch.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compare.h"
#include "elf.h"
#include "record.h"
#include "spawn.h"
#include "target.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace posixrt;
using namespace posixrt::check;

namespace {

const char* const usage =
    "usage: posixrt-check --tree DIR [--tree DIR...] [--only PATTERN...]\n"
    "                     [--records] [--faults] [--links] [--tests DIR] [--jobs N] [--verbose]\n"
    "  --tree DIR       a configured and built tree (has posixrt-target.txt)\n"
    "  --only PATTERN   test ids or globs (sigaction/4-*) or interfaces to check\n"
    "  --records        compare programs with tests/expected only\n"
    "  --faults         run the fault cases of tests/faults only\n"
    "  --links          check the libraries programs need only\n"
    "  --tests DIR      the project's tests/ directory (default: the source tree's)\n"
    "  --jobs N         programs run at once (default 3)\n";

struct Options {
  std::vector<std::string> trees;
  std::vector<std::string> only;
  bool records = false, faults = false, links = false;
  std::string tests_dir = POSIXRT_TESTS_DIR;
  int jobs = 3;
  bool verbose = false;
};

std::string read_file(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream text;
  if (ok) text << in.rdbuf();
  return text.str();
}

bool selected(const Options& o, const std::string& id) {
  if (o.only.empty()) return true;
  std::string interface = id.substr(0, id.find('/'));
  for (const auto& p : o.only) {
    if (fnmatch(p.c_str(), id.c_str(), 0) == 0) return true;
    if (p.find('/') == std::string::npos && fnmatch(p.c_str(), interface.c_str(), 0) == 0)
      return true;
  }
  return false;
}

const std::regex program_name("[0-9]+-[0-9]+");
const std::regex interface_name("[a-z0-9_]+");

// Test ids of the executables built in a tree's suite directory.
std::set<std::string> built_programs(const Target& t) {
  std::set<std::string> ids;
  std::error_code ec;
  for (const auto& dir : fs::directory_iterator(t.suite_dir, ec)) {
    std::string interface = dir.path().filename();
    if (!dir.is_directory() || !std::regex_match(interface, interface_name)) continue;
    for (const auto& f : fs::directory_iterator(dir.path(), ec)) {
      std::string name = f.path().filename();
      if (f.is_regular_file() && std::regex_match(name, program_name) &&
          access(f.path().c_str(), X_OK) == 0)
        ids.insert(interface + "/" + name);
    }
  }
  return ids;
}

// Every executable file under the suite directory, for the link check.
std::vector<std::string> executables(const Target& t) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(t.suite_dir, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_directory() && it->path().filename() == "CMakeFiles") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && access(it->path().c_str(), X_OK) == 0)
      out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct RecordFiles {
  std::string base;                           // <a-v>.rec
  std::map<std::string, std::string> per;     // target or libc -> <a-v>.<x>.rec
};

struct Job {
  std::string id;
  const Target* target;
  std::string title;  // what is checked, for the report
  const Record* expected;
  std::vector<std::string> argv, env;
};

class Checker {
 public:
  explicit Checker(const Options& o) : o_(o) {}

  int run() {
    bool all = !o_.records && !o_.faults && !o_.links;
    load_records();
    load_cases();
    prepare_mqueue();
    std::vector<Target> targets;
    for (const auto& tree : o_.trees) {
      std::string why;
      auto t = read_target(tree, &why);
      if (!t) {
        fail_line("tree " + tree + ": " + why);
        continue;
      }
      targets.push_back(*t);
    }
    for (const auto& t : targets) {
      if (all || o_.links) check_links(t);
      if (all || o_.records) queue_records(t);
      if (all || o_.faults) queue_faults(t);
    }
    run_jobs();
    std::cout << passed_ << " passed, " << failed_ << " failed" << std::endl;
    return failed_ == 0 ? 0 : 1;
  }

 private:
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
    return ec || rel.empty() ? path : rel.string();
  }

  // Reads every record once; a malformed one is a failure of its own.
  void load_records() {
    std::error_code ec;
    fs::path root = fs::path(o_.tests_dir) / "expected";
    static const std::regex record_name("([0-9]+-[0-9]+)(\\.([A-Za-z0-9_-]+))?\\.rec");
    for (const auto& dir : fs::directory_iterator(root, ec)) {
      if (!dir.is_directory()) continue;
      std::string interface = dir.path().filename();
      for (const auto& f : fs::directory_iterator(dir.path(), ec)) {
        std::string name = f.path().filename();
        std::smatch m;
        if (!std::regex_match(name, m, record_name)) {
          if (name.size() > 4 && name.substr(name.size() - 4) == ".rec")
            fail_line(relative(f.path()) + ": not a record name (<a-v>.rec, <a-v>.<target>.rec)");
          continue;
        }
        std::string id = interface + "/" + m[1].str();
        if (!selected(o_, id)) continue;
        bool ok;
        std::string text = read_file(f.path(), ok);
        FormatError error;
        auto record = parse_record(text, relative(f.path()), error);
        if (!record) {
          fail_line(error.message);
          broken_records_.insert(id);
          continue;
        }
        bool per_target = m[3].matched;
        if (per_target && !record->reason) {
          fail_line(relative(f.path()) + ":1: a per-target record needs a 'reason:' line");
          broken_records_.insert(id);
          continue;
        }
        if (!per_target && record->reason) {
          fail_line(relative(f.path()) + ": 'reason:' belongs in per-target records only");
          broken_records_.insert(id);
          continue;
        }
        records_[f.path()] = *record;
        if (per_target)
          files_[id].per[m[3].str()] = f.path();
        else
          files_[id].base = f.path();
      }
    }
  }

  void load_cases() {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(fs::path(o_.tests_dir) / "faults", ec))
      if (f.path().extension() == ".cases") files.push_back(f.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      bool ok;
      std::string text = read_file(path, ok);
      FormatError error;
      auto cases = parse_cases(text, relative(path), error);
      if (!cases) {
        fail_line(error.message);
        continue;
      }
      for (auto& c : *cases)
        if (selected(o_, c.id)) cases_.push_back(std::move(c));
    }
  }

  void check_links(const Target& t) {
    std::vector<std::string> files;
    for (const auto& path : executables(t)) {
      std::string rel = fs::relative(path, t.suite_dir).string();
      if (selected(o_, rel)) files.push_back(path);
    }
    if (o_.only.empty() && !t.faultlib.empty()) files.push_back(t.faultlib);
    for (const auto& path : files) {
      std::string what = "links " + path + " [" + label(t) + "]";
      std::string why;
      auto needed = needed_libraries(path, why);
      if (!needed) {
        fail_line(what + ": " + why);
        continue;
      }
      std::string problem = link_problem(*needed, libc_soname(t));
      if (problem.empty())
        pass(what);
      else
        fail_line(what + ": " + problem);
    }
  }

  // A tree by its target and, when it is not the usual build/<target>, its path.
  static std::string label(const Target& t) {
    fs::path tree(t.tree);
    if (tree.filename() == t.name ||
        (tree.filename().empty() && tree.parent_path().filename() == t.name))
      return t.name;
    return t.name + " " + t.tree;
  }

  static std::string libc_soname(const Target& t) {
    return t.libc == "musl" ? "libc.so" : "libc.so.6";
  }

  // Our environment, without what would change how a program behaves.
  static std::vector<std::string> clean_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      std::string key = kv.substr(0, kv.find('='));
      if (key == "LD_PRELOAD" || key == "POSIXRT_FAULTS" || key == "QEMU_SET_ENV" ||
          key == "QEMU_LD_PREFIX")
        continue;
      env.push_back(kv);
    }
    return env;
  }

  void queue_records(const Target& t) {
    auto built = built_programs(t);
    std::set<std::string> ids;
    for (const auto& id : built)
      if (selected(o_, id)) ids.insert(id);
    for (const auto& [id, files] : files_) ids.insert(id);
    for (const auto& id : broken_records_) ids.erase(id);
    for (const auto& id : ids) {
      std::string head = id + " [" + label(t) + "]";
      const RecordFiles* files = files_.count(id) ? &files_.at(id) : nullptr;
      std::string path;
      if (files) {
        if (files->per.count(t.name))
          path = files->per.at(t.name);
        else if (files->per.count(t.libc))
          path = files->per.at(t.libc);
        else
          path = files->base;
      }
      if (!built.count(id)) {
        fail_line(head + ": has a record but no built program " + program_path(t, id));
        continue;
      }
      if (path.empty()) {
        fail_line(head + ": built, but has no record tests/expected/" + id + ".rec");
        continue;
      }
      Job job;
      job.id = id;
      job.target = &t;
      job.title = head + " record " + relative(path);
      job.expected = &records_.at(path);
      auto launch = launch_command(t, program_path(t, id));
      job.argv = launch.argv;
      job.env = clean_environment();
      jobs_.push_back(std::move(job));
    }
  }

  void queue_faults(const Target& t) {
    auto built = built_programs(t);
    for (const auto& c : cases_) {
      if (!c.applies_to(t.name, t.libc)) continue;
      std::string head = c.id + " [" + label(t) + "] case " + c.file + ":" + std::to_string(c.line) +
                         " (" + c.faults + ")";
      if (!built.count(c.id)) {
        fail_line(head + ": no built program " + program_path(t, c.id));
        continue;
      }
      if (t.faultlib.empty() || access(t.faultlib.c_str(), R_OK) != 0) {
        fail_line(head + ": the tree has no fault library (" + t.faultlib + ")");
        continue;
      }
      Job job;
      job.id = c.id;
      job.target = &t;
      job.title = head;
      job.expected = &c.expected;
      // The preload reaches the guest only (an emulator passes it with -E);
      // the rules travel in the environment, which the guest inherits, since
      // they may hold commas that -E would split.
      std::string preload = "LD_PRELOAD=" + fs::absolute(t.faultlib).string();
      auto launch = launch_command(t, program_path(t, c.id), {preload});
      job.argv = launch.argv;
      job.env = clean_environment();
      if (t.emulator.empty()) job.env.push_back(preload);
      job.env.push_back("POSIXRT_FAULTS=" + c.faults);
      jobs_.push_back(std::move(job));
    }
  }

  // Message queues outlive their process; those a program made carry its pid.
  void prepare_mqueue() {
    if (mqueue_mounted()) return;
    if (geteuid() == 0) {
      mkdir("/dev/mqueue", 01777);
      if (mount("none", "/dev/mqueue", "mqueue", 0, nullptr) == 0 && mqueue_mounted()) return;
    }
    std::cout << "note: /dev/mqueue is not mounted; message queues left behind are not detected\n";
  }

  bool mqueue_mounted() {
    bool ok;
    std::string mounts = read_file("/proc/mounts", ok);
    have_mqueue_ = mounts.find(" /dev/mqueue mqueue ") != std::string::npos;
    return have_mqueue_;
  }

  std::vector<std::string> leaked_queues(pid_t pid) {
    std::vector<std::string> leaked;
    if (!have_mqueue_ || pid <= 0) return leaked;
    std::string digits = std::to_string(pid);
    std::error_code ec;
    for (const auto& f : fs::directory_iterator("/dev/mqueue", ec)) {
      std::string name = f.path().filename();
      for (auto at = name.find(digits); at != std::string::npos; at = name.find(digits, at + 1)) {
        bool alone = (at == 0 || !isdigit(static_cast<unsigned char>(name[at - 1]))) &&
                     (at + digits.size() == name.size() ||
                      !isdigit(static_cast<unsigned char>(name[at + digits.size()])));
        if (alone) {
          leaked.push_back("/" + name);
          fs::remove(f.path(), ec);  // so that it does not linger after the report
          break;
        }
      }
    }
    return leaked;
  }

  void judge(const Job& job, const RunResult& r) {
    Outcome o;
    o.exited = r.exited;
    o.exit_status = r.exit_status;
    if (r.term_signal) o.signal = signal_name(r.term_signal);
    if (r.stop_signal) o.stopped = signal_name(r.stop_signal);
    o.out = r.out;
    o.err = r.err;
    if (!r.started)
      o.trouble = "could not be started: " + r.start_error;
    else if (r.timed_out)
      o.trouble = "did not end within " + std::to_string(timeout(*job.target)) + " s";
    else if (r.out_truncated || r.err_truncated)
      o.trouble = "output beyond the cap was cut";
    auto found = differences(*job.expected, o);
    for (const auto& q : leaked_queues(r.pid))
      found.push_back("  left the message queue " + q + " behind (removed now)\n");
    if (found.empty()) {
      pass(job.title);
      return;
    }
    std::string body;
    for (const auto& f : found) body += f;
    fail_block(job.title, body);
  }

  static int timeout(const Target& t) { return t.emulator.empty() ? 60 : 120; }

  void run_jobs() {
    if (jobs_.empty()) return;
    Supervisor supervisor(true);
    std::map<int, std::size_t> running;
    std::size_t next = 0;
    while (next < jobs_.size() || !running.empty()) {
      while (next < jobs_.size() && static_cast<int>(running.size()) < o_.jobs) {
        SpawnRequest req;
        req.argv = jobs_[next].argv;
        req.env = jobs_[next].env;
        req.timeout_seconds = timeout(*jobs_[next].target);
        running[supervisor.start(req)] = next;
        ++next;
      }
      for (auto& done : supervisor.wait()) {
        auto it = running.find(done.handle);
        if (it == running.end()) continue;
        judge(jobs_[it->second], done.result);
        running.erase(it);
      }
      if (supervisor.interrupted()) {
        supervisor.kill_all();
        std::cout << "interrupted\n";
        failed_ += static_cast<int>(jobs_.size() - next + running.size());
        return;
      }
    }
  }

  const Options& o_;
  std::map<std::string, Record> records_;      // by path
  std::map<std::string, RecordFiles> files_;   // by test id
  std::set<std::string> broken_records_;
  std::vector<Case> cases_;
  std::deque<Job> jobs_;
  bool have_mqueue_ = false;
  int passed_ = 0, failed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "posixrt-check: " << a << " needs " << what << "\n" << usage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--tree") {
      o.trees.push_back(next("a build tree"));
    } else if (a == "--only") {
      o.only.push_back(next("a pattern"));
      while (i + 1 < argc && argv[i + 1][0] != '-') o.only.push_back(argv[++i]);
    } else if (a == "--records") {
      o.records = true;
    } else if (a == "--faults") {
      o.faults = true;
    } else if (a == "--links") {
      o.links = true;
    } else if (a == "--tests") {
      o.tests_dir = next("a directory");
    } else if (a == "--jobs") {
      o.jobs = std::max(1, std::atoi(next("a number").c_str()));
    } else if (a == "--verbose" || a == "-v") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << usage;
      return 0;
    } else {
      std::cerr << "posixrt-check: unknown argument '" << a << "'\n" << usage;
      return 2;
    }
  }
  if (o.trees.empty()) {
    std::cerr << "posixrt-check: no --tree given\n" << usage;
    return 2;
  }
  return Checker(o).run();
}
