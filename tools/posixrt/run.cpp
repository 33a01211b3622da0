/*
 * Implements the run, list and check-catalogue commands. run loads the tree and the optional
 * baseline and checks every report destination. It then executes the tests while hooks feed the
 * console and a live TAP stream. Once execution returns, it sorts the records, writes the JSON,
 * JUnit and log-directory reports, saves durations and prints a summary. list and check-catalogue
 * read only the target and its catalogue, printing the chosen tests or the catalogue's problems;
 * each command returns 2 when setup fails.
 */
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <tuple>

#include "baseline.h"
#include "catalogue.h"
#include "commands.h"
#include "console.h"
#include "destination.h"
#include "exec_settings.h"
#include "execute.h"
#include "host_facts.h"
#include "programs.h"
#include "reports.h"
#include "schedule.h"
#include "selection.h"
#include "spawn.h"
#include "target.h"
#include "tree_load.h"

namespace posixrt {

int run_command(const Options& opt) {
  std::string error;
  TreeRequest request;
  request.command = "run";
  request.emulator = opt.emulator;
  request.selectors = opt.operands;
  auto tree = load_tree(opt.tree, request);
  if (!tree) {
    fprintf(stderr, "%s\n", tree.error().c_str());
    return 2;
  }
  Baseline baseline;
  // Baseline ids are checked against tree->known, so the baseline can only be read once the tree
  // has loaded.
  if (!opt.baseline.empty() && !read_baseline(opt.baseline, tree->known, &baseline, &error)) {
    fprintf(stderr, "posixrt run: baseline %s\n", error.c_str());
    return 2;
  }
  // Destinations are checked before anything runs, so a bad --json, --junit or --log-dir path
  // fails with status 2 rather than after a long run.
  for (auto [option, path, is_dir] : {std::tuple<const char*, std::string, bool>{"--json", opt.json, false},
                                      {"--junit", opt.junit, false},
                                      {"--log-dir", opt.log_dir, true}}) {
    std::string why = check_destination("run", option, path, is_dir);
    if (!why.empty()) {
      fprintf(stderr, "%s\n", why.c_str());
      return 2;
    }
  }

  // A closed pipe on our output must not kill us with tests still running;
  // the children get their default dispositions back whatever we set here.
  signal(SIGPIPE, SIG_IGN);
  // When TAP owns stdout, human text moves to stderr so the two streams never interleave.
  FILE* human = opt.tap ? stderr : stdout;
  // The console's total is tests times repeats: 40 ids with a repeat of 3 gives 120.
  Console console(human, isatty(fileno(human)) == 1, tree->ids.size() * opt.repeat);
  std::vector<ExecTree> trees(1);
  trees[0].target = tree->target;
  trees[0].catalogue = tree->catalogue;
  trees[0].ids = tree->ids;
  std::string durations_path = opt.tree + "/posixrt-durations.tsv";
  // Durations saved by earlier runs feed the schedule's estimates.
  trees[0].durations = read_durations(durations_path);
  ExecSettings settings = exec_settings(opt);

  RunInfo info;
  info.target = tree->target.name;
  info.libc = tree->target.libc;
  info.host = host_name();
  info.started = now_utc();
  info.output_cap = opt.output_cap;
  // steady_clock, unlike the start stamp, is not moved by clock changes during the run.
  auto wall_start = std::chrono::steady_clock::now();

  std::size_t tap_number = 0;
  if (opt.tap) {
    // The plan counts every repeat, matching the highest number tap_point reaches when nothing
    // interrupts.
    fputs(tap_header(tree->ids.size() * opt.repeat).c_str(), stdout);
    fflush(stdout);
  }
  std::vector<Record> records;
  ExecHooks hooks;
  hooks.started = [&](std::size_t, const Job& job) { console.started(job.id); };
  // Records arrive in completion order; TAP numbers follow that order, while the reports use the
  // sorted order below.
  hooks.finished = [&](std::size_t, Record r) {
    console.finished(r);
    if (opt.tap) {
      fputs(tap_point(++tap_number, r).c_str(), stdout);
      fflush(stdout);
    }
    records.push_back(std::move(r));
  };
  int interrupt = execute(trees, settings, hooks);
  info.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  info.interrupt_signal = interrupt;
  rusage self;
  // User and system time each come as seconds plus microseconds: 1 s 500000 µs plus 0 s 250000 µs
  // gives 1.75 s.
  if (getrusage(RUSAGE_SELF, &self) == 0) {
    info.runner_cpu_seconds = self.ru_utime.tv_sec + self.ru_stime.tv_sec +
                              (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    info.runner_peak_kib = self.ru_maxrss;
  }
  // The bail-out follows the last point written, and only when a signal stopped the run.
  if (opt.tap && interrupt) fputs(tap_bail_out(info).c_str(), stdout);

  // Sorting by id and then run makes the reports independent of the order in which parallel jobs
  // finished.
  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return a.id != b.id ? a.id < b.id : a.run < b.run;
  });
  int status = 0;
  std::vector<std::pair<std::string, std::string>> files;
  if (!opt.json.empty()) files.push_back({opt.json, json_report(info, records)});
  if (!opt.junit.empty()) files.push_back({opt.junit, junit_report(info, records)});
  // A failed write is reported and remembered, and the later reports are still attempted.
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
  // Durations from an interrupted run are incomplete, so they are not saved.
  if (opt.record_durations && !interrupt) write_durations(durations_path, trees[0].durations);

  std::string tail = summary_text(info, records);
  auto unstable = inconsistent_tests(records);
  if (!unstable.empty()) {
    tail += "verdict not the same in every run:\n";
    for (const auto& s : unstable) tail += "  " + s + "\n";
  }
  bool bad = !unstable.empty();
  // With a baseline, only differences and unstable tests count against the run; a FAIL the
  // baseline expects does not.
  if (!opt.baseline.empty()) {
    auto diffs = differences(baseline, records);
    for (const auto& d : diffs) tail += difference_line(d) + "\n";
    tail += diffs.empty() ? "every verdict matches the baseline " + opt.baseline + "\n"
                          : std::to_string(diffs.size()) + " verdict(s) differ from the baseline " +
                                opt.baseline + "\n";
    bad = bad || !diffs.empty();
  } else {
    // Without a baseline, any FAIL or UNRESOLVED counts; UNSUPPORTED and NOTRUN do not.
    for (const auto& r : records)
      bad = bad || r.verdict == Verdict::Fail || r.verdict == Verdict::Unresolved;
  }
  console.print(tail);
  // An interruption outranks everything else, so SIGINT (2) gives 130; next a failed report write
  // gives 2; otherwise 1 when results count against the run.
  if (interrupt) return 128 + interrupt;
  if (status) return status;
  return bad ? 1 : 0;
}

int list_command(const Options& opt) {
  auto target = read_target(opt.tree);
  if (!target) {
    fprintf(stderr, "posixrt list: %s\n", target.error().c_str());
    return 2;
  }
  Catalogue cat = read_catalogue(target->suite_dir + "/catalogue.tsv");
  for (const auto& e : cat.errors) fprintf(stderr, "posixrt: catalogue: %s\n", e.c_str());
  std::vector<std::string> ids;
  for (const auto& [id, e] : cat.entries) ids.push_back(id);
  auto chosen = select_tests(ids, opt.operands);
  if (!chosen) {
    fprintf(stderr, "posixrt list: %s\n", chosen.error().c_str());
    return 2;
  }
  std::size_t width = 0;
  // The id column is padded to the longest chosen id so the columns line up.
  for (const auto& id : *chosen) width = std::max(width, id.size());
  for (const auto& id : *chosen) {
    const CatalogueEntry* e = cat.find(id);
    printf("%-*s  %-10s %-4s  %s\n", static_cast<int>(width), id.c_str(), e->subsystem.c_str(),
           e->slow ? "slow" : "", e->assertion.c_str());
  }
  return 0;
}

int check_catalogue_command(const Options& opt) {
  auto target = read_target(opt.tree);
  if (!target) {
    fprintf(stderr, "posixrt check-catalogue: %s\n", target.error().c_str());
    return 2;
  }
  Catalogue cat = read_catalogue(target->suite_dir + "/catalogue.tsv");
  auto problems = cat.errors;
  // The problems combine the catalogue's own read errors with mismatches between it and the
  // programs found in the suite directory.
  auto mismatch = catalogue_mismatches(cat, discover_programs(target->suite_dir));
  problems.insert(problems.end(), mismatch.begin(), mismatch.end());
  for (const auto& p : problems) printf("%s\n", p.c_str());
  printf("catalogue: %zu lines, %zu problems\n", cat.entries.size(), problems.size());
  // Exits 1 when there is any problem at all.
  return problems.empty() ? 0 : 1;
}

}  // namespace posixrt
