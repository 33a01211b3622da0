#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "baseline.h"
#include "catalogue.h"
#include "commands.h"
#include "console.h"
#include "mqueue_leaks.h"
#include "reports.h"
#include "schedule.h"
#include "selection.h"
#include "spawn.h"
#include "target.h"

namespace posixrt {

namespace {

std::string now_utc() {
  char buf[32];
  time_t t = time(nullptr);
  struct tm tm;
  gmtime_r(&t, &tm);
  strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string host_name() {
  char buf[256] = {0};
  gethostname(buf, sizeof buf - 1);
  return buf;
}

// A report's directory must exist before the run starts, so that a long run
// does not end in an error about where to put its results.
std::string check_destination(const std::string& option, const std::string& path) {
  if (path.empty()) return "";
  auto parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) parent = ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(parent, ec))
    return "posixrt run: " + option + " " + path + ": directory " + parent.string() +
           " does not exist";
  return "";
}

Record blank_record(const Job& job, const Catalogue& cat) {
  Record r;
  r.id = job.id;
  r.run = job.run;
  if (const CatalogueEntry* e = cat.find(job.id)) {
    r.interface = e->interface;
    r.subsystem = e->subsystem;
    r.assertion = e->assertion;
  } else {
    r.interface = job.id.substr(0, job.id.find('/'));
  }
  return r;
}

}  // namespace

int run_command(const Options& opt) {
  std::string error;
  auto target = read_target(opt.tree, &error);
  if (!target) {
    fprintf(stderr, "posixrt run: %s\n", error.c_str());
    return 2;
  }
  Catalogue cat = read_catalogue(target->suite_dir + "/catalogue.tsv");
  for (const auto& e : cat.errors) fprintf(stderr, "posixrt: catalogue: %s\n", e.c_str());
  std::vector<std::string> known = discover_programs(target->suite_dir);
  if (known.empty()) {
    fprintf(stderr, "posixrt run: no test programs in %s (is the tree built?)\n",
            target->suite_dir.c_str());
    return 2;
  }
  Selection sel = select_tests(known, opt.operands);
  if (!sel.error.empty()) {
    fprintf(stderr, "posixrt run: %s\n", sel.error.c_str());
    return 2;
  }
  Baseline baseline;
  if (!opt.baseline.empty() && !read_baseline(opt.baseline, known, &baseline, &error)) {
    fprintf(stderr, "posixrt run: baseline %s\n", error.c_str());
    return 2;
  }
  for (auto [option, path] : {std::pair<const char*, std::string>{"--json", opt.json},
                              {"--junit", opt.junit}}) {
    std::string why = check_destination(option, path);
    if (!why.empty()) {
      fprintf(stderr, "%s\n", why.c_str());
      return 2;
    }
  }

  // A closed pipe on our output must not kill us with tests still running;
  // the children get their default dispositions back whatever we set here.
  signal(SIGPIPE, SIG_IGN);
  FILE* human = opt.tap ? stderr : stdout;
  Console console(human, isatty(fileno(human)) == 1, sel.ids.size() * opt.repeat);
  std::string durations_path = opt.tree + "/posixrt-durations.tsv";
  Durations durations = read_durations(durations_path);
  Schedule schedule(sel.ids, opt.repeat, durations, cat, opt.mqueue_jobs);
  bool watch_queues = mqueue_fs_mounted();
  double timeout = opt.timeout * opt.timeout_multiplier;
  std::size_t jobs = opt.jobs > 0 ? static_cast<std::size_t>(opt.jobs) : sel.ids.size() * opt.repeat;

  RunInfo info;
  info.target = target->name;
  info.libc = target->libc;
  info.host = host_name();
  info.started = now_utc();
  info.output_cap = opt.output_cap;
  auto wall_start = std::chrono::steady_clock::now();

  std::size_t tap_number = 0;
  if (opt.tap) {
    fputs(tap_header(sel.ids.size() * opt.repeat).c_str(), stdout);
    fflush(stdout);
  }
  std::vector<Record> records;
  std::map<int, Job> by_handle;
  auto record_done = [&](Record r) {
    console.finished(r);
    if (opt.tap) {
      fputs(tap_point(++tap_number, r).c_str(), stdout);
      fflush(stdout);
    }
    records.push_back(std::move(r));
  };
  auto collect = [&](std::vector<Supervisor::Finished> finished, int interrupt) {
    for (auto& f : finished) {
      Job job = by_handle[f.handle];
      by_handle.erase(f.handle);
      schedule.finished(job);
      Record r = blank_record(job, cat);
      Judgement j = judge(f.result, timeout, interrupt);
      r.verdict = j.verdict;
      r.reason = j.reason;
      r.exit_status = f.result.exited ? f.result.exit_status : -1;
      r.signal = f.result.stop_signal ? f.result.stop_signal : f.result.term_signal;
      r.seconds = f.result.seconds;
      r.pid = f.result.started ? f.result.pid : 0;
      r.out = std::move(f.result.out);
      r.err = std::move(f.result.err);
      r.out_truncated = f.result.out_truncated;
      r.err_truncated = f.result.err_truncated;
      if (r.out_truncated || r.err_truncated)
        r.reason += std::string(r.reason.empty() ? "" : "; ") + "output cut at " +
                    std::to_string(opt.output_cap) + " bytes per stream";
      if (watch_queues && f.result.started) r.leaks = remove_leaked_queues(kMqueueDir, f.result.pid);
      if (!r.leaks.empty())
        r.reason += std::string(r.reason.empty() ? "" : "; ") + "left " +
                    std::to_string(r.leaks.size()) + " message queue(s) behind";
      if (!f.result.timed_out && !f.result.interrupted && f.result.started)
        durations[job.id] = next_estimate(durations, job.id, r.seconds);
      record_done(std::move(r));
    }
  };

  int interrupt = 0;
  {
    Supervisor sup(/*catch_interrupts=*/true);
    // Running tests are not bounded by the cores (most of them sleep), but
    // their start-up is mostly computation (an emulator's especially): only a
    // few may be in their first moments at once, so that a burst of starts
    // does not slow down the tests already under way.
    using Clock = std::chrono::steady_clock;
    const auto start_window = std::chrono::milliseconds(50);
    std::map<int, Clock::time_point> starting;
    for (;;) {
      interrupt = sup.interrupted();
      if (interrupt) break;
      auto now = Clock::now();
      for (auto it = starting.begin(); it != starting.end();)
        it = now - it->second >= start_window ? starting.erase(it) : std::next(it);
      while (sup.running() < jobs && starting.size() < static_cast<std::size_t>(opt.start_burst)) {
        const Job* job = schedule.next();
        if (!job) break;
        Launch l = launch_command(*target, program_path(*target, job->id));
        SpawnRequest req;
        req.argv = l.argv;
        req.env = l.env;
        req.timeout_seconds = timeout;
        req.output_cap = opt.output_cap;
        int handle = sup.start(req);
        by_handle[handle] = *job;
        starting[handle] = Clock::now();
        console.started(job->id);
      }
      if (sup.running() == 0 && schedule.empty()) break;
      double wait_for = -1;
      if (!starting.empty() && !schedule.empty()) {
        auto oldest = std::min_element(starting.begin(), starting.end(), [](auto& a, auto& b) {
                        return a.second < b.second;
                      })->second;
        wait_for = std::max(0.001, std::chrono::duration<double>(oldest + start_window - Clock::now()).count());
      }
      auto finished = sup.wait(wait_for);
      for (const auto& f : finished) starting.erase(f.handle);
      collect(std::move(finished), 0);
    }
    if (interrupt) collect(sup.kill_all(), interrupt);
  }
  if (interrupt) {
    for (const Job& job : schedule.remaining()) {
      Record r = blank_record(job, cat);
      r.reason = "not started: run interrupted by " + signal_name(interrupt);
      record_done(std::move(r));
    }
  }
  info.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  info.interrupt_signal = interrupt;
  rusage self;
  if (getrusage(RUSAGE_SELF, &self) == 0) {
    info.runner_cpu_seconds = self.ru_utime.tv_sec + self.ru_stime.tv_sec +
                              (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    info.runner_peak_kib = self.ru_maxrss;
  }
  if (opt.tap && interrupt) fputs(tap_bail_out(info).c_str(), stdout);

  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return a.id != b.id ? a.id < b.id : a.run < b.run;
  });
  int status = 0;
  std::vector<std::pair<std::string, std::string>> files;
  if (!opt.json.empty()) files.push_back({opt.json, json_report(info, records)});
  if (!opt.junit.empty()) files.push_back({opt.junit, junit_report(info, records)});
  for (const auto& [path, content] : files) {
    std::string why = write_file_atomically(path, content);
    if (!why.empty()) {
      console.print("posixrt: cannot write report " + why + "\n");
      status = 2;
    }
  }
  if (!opt.log_dir.empty()) {
    std::string why = write_log_dir(opt.log_dir, info, records);
    if (!why.empty()) {
      console.print("posixrt: cannot write log " + why + "\n");
      status = 2;
    }
  }
  if (opt.record_durations && !interrupt) write_durations(durations_path, durations);

  std::string tail = summary_text(info, records);
  auto unstable = inconsistent_tests(records);
  if (!unstable.empty()) {
    tail += "verdict not the same in every run:\n";
    for (const auto& s : unstable) tail += "  " + s + "\n";
  }
  bool bad = !unstable.empty();
  if (!opt.baseline.empty()) {
    auto diffs = differences(baseline, records);
    for (const auto& d : diffs) {
      bool worse = d.expected == Verdict::Pass || d.got == Verdict::Fail ||
                   (d.got == Verdict::Unresolved && d.expected != Verdict::Fail);
      tail += std::string(worse ? "newly failing: " : "newly passing: ") + d.id + " expected " +
              verdict_name(d.expected) + ", got " + verdict_name(d.got) + "\n";
    }
    tail += diffs.empty() ? "every verdict matches the baseline " + opt.baseline + "\n"
                          : std::to_string(diffs.size()) + " verdict(s) differ from the baseline " +
                                opt.baseline + "\n";
    bad = bad || !diffs.empty();
  } else {
    for (const auto& r : records)
      bad = bad || r.verdict == Verdict::Fail || r.verdict == Verdict::Unresolved;
  }
  console.print(tail);
  if (interrupt) return 128 + interrupt;
  if (status) return status;
  return bad ? 1 : 0;
}

int list_command(const Options& opt) {
  std::string error;
  auto target = read_target(opt.tree, &error);
  if (!target) {
    fprintf(stderr, "posixrt list: %s\n", error.c_str());
    return 2;
  }
  Catalogue cat = read_catalogue(target->suite_dir + "/catalogue.tsv");
  for (const auto& e : cat.errors) fprintf(stderr, "posixrt: catalogue: %s\n", e.c_str());
  std::vector<std::string> ids;
  for (const auto& [id, e] : cat.entries) ids.push_back(id);
  Selection sel = select_tests(ids, opt.operands);
  if (!sel.error.empty()) {
    fprintf(stderr, "posixrt list: %s\n", sel.error.c_str());
    return 2;
  }
  std::size_t width = 0;
  for (const auto& id : sel.ids) width = std::max(width, id.size());
  for (const auto& id : sel.ids) {
    const CatalogueEntry* e = cat.find(id);
    printf("%-*s  %-10s %-4s  %s\n", static_cast<int>(width), id.c_str(), e->subsystem.c_str(),
           e->slow ? "slow" : "", e->assertion.c_str());
  }
  return 0;
}

int check_catalogue_command(const Options& opt) {
  std::string error;
  auto target = read_target(opt.tree, &error);
  if (!target) {
    fprintf(stderr, "posixrt check-catalogue: %s\n", error.c_str());
    return 2;
  }
  Catalogue cat = read_catalogue(target->suite_dir + "/catalogue.tsv");
  auto problems = cat.errors;
  auto mismatch = catalogue_mismatches(cat, discover_programs(target->suite_dir));
  problems.insert(problems.end(), mismatch.begin(), mismatch.end());
  for (const auto& p : problems) printf("%s\n", p.c_str());
  printf("catalogue: %zu lines, %zu problems\n", cat.entries.size(), problems.size());
  return problems.empty() ? 0 : 1;
}

}  // namespace posixrt
