// posixrt run: the tests of one tree, with a live console, TAP as results
// come in, and the reports when all are in.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "atomic_file.h"
#include "baseline.h"
#include "commands.h"
#include "console.h"
#include "exec_settings.h"
#include "execute.h"
#include "command_status.h"
#include "host_facts.h"
#include "outputs.h"
#include "report_json.h"
#include "report_junit.h"
#include "report_log_dir.h"
#include "report_tap.h"
#include "resource_usage.h"
#include "schedule.h"
#include "tree_load.h"

namespace posixrt {

namespace {

// What follows the summary: the tests whose runs disagree and, with a
// baseline, every difference from it; and whether any of it, or a result
// without a baseline, counts against the run.
struct ResultsTail {
  // The text printed right after summary_text.
  std::string lines;
  // Set by an unstable test, a baseline difference or, without a baseline, a record that counts
  // against the run; passed to command_exit_status.
  bool against = false;
};

// Unstable tests always count against the run. With a baseline, differences count too, and the
// early return skips judging each record's own verdict.
ResultsTail results_tail(const Options& opt, const Baseline* baseline,
                         const std::vector<Record>& records) {
  ResultsTail t;
  auto unstable = inconsistent_tests(records);
  if (!unstable.empty()) {
    t.lines += "verdict not the same in every run:\n";
    for (const auto& s : unstable) t.lines += "  " + s + "\n";
  }
  t.against = !unstable.empty();
  if (baseline) {
    auto diffs = differences(*baseline, records);
    for (const auto& d : diffs) t.lines += difference_line(d) + "\n";
    t.lines += diffs.empty() ? "every verdict matches the baseline " + opt.baseline + "\n"
                             : std::to_string(diffs.size()) +
                                   " verdict(s) differ from the baseline " + opt.baseline + "\n";
    t.against = t.against || !diffs.empty();
    return t;
  }
  // Without a baseline, each verdict is judged on its own by counts_against, with no expected
  // verdict to compare it with.
  for (const auto& r : records) t.against = t.against || counts_against(r.verdict, std::nullopt);
  return t;
}

}  // namespace

int run_command(const Options& opt) {
  TreeRequest request;
  request.command = "run";
  request.emulator = opt.emulator;
  request.selectors = opt.operands;
  Expected<LoadedTree> tree = load_tree(opt.tree, request);
  if (!tree) {
    fprintf(stderr, "%s\n", tree.error().c_str());
    return 2;
  }
  // Held in an optional so that results_tail can tell no baseline from a baseline that was read.
  std::optional<Baseline> baseline;
  if (!opt.baseline.empty()) {
    Expected<Baseline> read = read_baseline(opt.baseline, tree->known);
    if (!read) {
      fprintf(stderr, "posixrt run: baseline %s\n", read.error().c_str());
      return 2;
    }
    baseline = std::move(*read);
  }

  // Declared before outputs because the writers capture them by reference and build their reports
  // only when write_outputs calls them, after the run has filled both.
  RunInfo info;
  std::vector<Record> records;
  // Turns a report function into a path writer: the function is captured by value and the data by
  // reference.
  auto file = [&](std::string (*report)(const RunInfo&, const std::vector<Record>&)) {
    return [&info, &records, report](const std::string& path) {
      return write_file_atomically(path, report(info, records));
    };
  };
  const std::vector<Output> outputs = {
      {"--json", opt.json, false, file(json_report)},
      {"--junit", opt.junit, false, file(junit_report)},
      {"--log-dir", opt.log_dir, true,
       [&](const std::string& path) { return write_log_dir(path, info, records); }},
  };
  // Every destination is checked before any test starts, so a bad path fails with status 2 rather
  // than after the run.
  if (Status usable = check_outputs("run", outputs); !usable) {
    fprintf(stderr, "%s\n", usable.error().c_str());
    return 2;
  }

  // A closed pipe on our output must not kill us with tests still running;
  // the children get their default dispositions back whatever we set here.
  signal(SIGPIPE, SIG_IGN);
  // Human text goes to stderr whenever TAP owns stdout.
  FILE* human = opt.tap ? stderr : stdout;
  Console console(human, isatty(fileno(human)) == 1, tree->ids.size() * opt.repeat);
  std::vector<ExecTree> trees(1);
  trees[0].target = tree->target;
  trees[0].catalogue = tree->catalogue;
  trees[0].ids = tree->ids;
  std::string durations_path = opt.tree + "/posixrt-durations.tsv";
  trees[0].durations = read_durations(durations_path);
  ExecSettings settings = exec_settings(opt);

  info.target = tree->target.name;
  info.libc = tree->target.libc;
  info.host = host_name();
  info.started = now_utc();
  info.output_cap = opt.output_cap;
  auto wall_start = std::chrono::steady_clock::now();

  std::size_t tap_number = 0;
  if (opt.tap) {
    fputs(tap_header(tree->ids.size() * opt.repeat).c_str(), stdout);
    fflush(stdout);
  }
  ExecHooks hooks;
  hooks.started = [&](std::size_t, const Job& job) { console.started(job.id); };
  hooks.finished = [&](std::size_t, Record r) {
    console.finished(r);
    if (opt.tap) {
      fputs(tap_point(++tap_number, r).c_str(), stdout);
      fflush(stdout);
    }
    records.push_back(std::move(r));
  };
  // A nonzero result is the signal that stopped the run; it is stored in interrupt_signal and
  // triggers the bail-out.
  int interrupt = execute(trees, settings, hooks);
  info.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  info.interrupt_signal = interrupt;
  // Read after execution so that the runner's CPU time covers the whole run.
  ResourceUsage usage = own_resource_usage();
  info.runner_cpu_seconds = usage.cpu_seconds;
  info.runner_peak_kib = usage.peak_kib;
  if (opt.tap && interrupt) fputs(tap_bail_out(info).c_str(), stdout);

  // The reports and the tail rely on records sorted by id and then run, not on completion order.
  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return a.id != b.id ? a.id < b.id : a.run < b.run;
  });
  // Any error goes to the console, prefixed with "posixrt: ".
  bool written = write_outputs(outputs, "posixrt: ",
                               [&](const std::string& line) { console.print(line); });
  // Only a complete run's durations are saved.
  if (opt.record_durations && !interrupt) write_durations(durations_path, trees[0].durations);

  ResultsTail tail = results_tail(opt, baseline ? &*baseline : nullptr, records);
  console.print(summary_text(info, records) + tail.lines);
  return command_exit_status(interrupt, written, tail.against);
}

}  // namespace posixrt
