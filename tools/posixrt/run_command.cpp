// posixrt run: the tests of one tree, with a live console, TAP as results
// come in, and the reports when all are in.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "atomic_file.h"
#include "baseline.h"
#include "checked_write.h"
#include "commands.h"
#include "console.h"
#include "exec_settings.h"
#include "execute.h"
#include "command_status.h"
#include "host_facts.h"
#include "outputs.h"
#include "report_json.h"
#include "report_junit.h"
#include "report_lava.h"
#include "report_log_dir.h"
#include "report_tap.h"
#include "resource_usage.h"
#include "schedule.h"
#include "tree_load.h"
#ifdef POSIXRT_BOOTS_GUESTS
#include "guest_run.h"
#endif

namespace posixrt {

namespace {

// What follows the summary: the tests whose runs disagree and, with a
// baseline, every difference from it; and whether any of it, or a result
// without a baseline, counts against the run.
struct ResultsTail {
  std::string lines;
  bool against = false;
};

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
  for (const auto& r : records) t.against = t.against || counts_against(r.verdict, std::nullopt);
  return t;
}

}  // namespace

int run_command(const Options& opt) {
#ifdef POSIXRT_BOOTS_GUESTS
  // A booted target's programs run in its guest, by the runner installed there.
  Expected<std::optional<GuestMachine>> machine = read_guest_machine(opt.tree);
  if (!machine) {
    fprintf(stderr, "posixrt run: %s\n", machine.error().c_str());
    return 2;
  }
  if (*machine) return run_in_guest(opt, **machine);
#endif
  TreeRequest request;
  request.command = "run";
  request.emulator = opt.emulator;
  request.probe = true;
  request.selectors = opt.operands;
  Expected<LoadedTree> tree = load_tree(opt.tree, request);
  if (!tree) {
    fprintf(stderr, "%s\n", tree.error().c_str());
    return 2;
  }
  std::optional<Baseline> baseline;
  if (!opt.baseline.empty()) {
    Expected<Baseline> read = read_baseline(opt.baseline, tree->known);
    if (!read) {
      fprintf(stderr, "posixrt run: baseline %s\n", read.error().c_str());
      return 2;
    }
    baseline = std::move(*read);
    for (const auto& line : baseline->unknown)
      fprintf(stderr, "posixrt run: warning: baseline %s\n", line.c_str());
  }

  RunInfo info;
  std::vector<Record> records;
  auto file = [&](std::string (*report)(const RunInfo&, const std::vector<Record>&)) {
    return [&info, &records, report](const std::string& path) {
      return write_file_atomically(path, report(info, records));
    };
  };
  const std::vector<Output> outputs = {
      {"--json", opt.json, false, file(json_report)},
      {"--junit", opt.junit, false,
       [&](const std::string& path) {
         return write_file_atomically(
             path, junit_report(info, records, baseline ? &*baseline : nullptr));
       }},
      {"--log-dir", opt.log_dir, true,
       [&](const std::string& path) { return write_log_dir(path, info, records); }},
  };
  std::string durations_path = opt.tree + "/posixrt-durations.tsv";
  const std::vector<Input> inputs = {
      {"--baseline", opt.baseline},
      {"the catalogue", tree->target.suite_dir + "/catalogue.tsv"},
      {"the durations file", durations_path}};
  if (Status usable = check_outputs("run", outputs, inputs); !usable) {
    fprintf(stderr, "%s\n", usable.error().c_str());
    return 2;
  }

  // A closed pipe on our output must not kill us with tests still running;
  // the children get their default dispositions back whatever we set here.
  signal(SIGPIPE, SIG_IGN);
  FILE* human = opt.tap || opt.lava ? stderr : stdout;
  // Under LAVA the console is a terminal, whose status line would break signals.
  Console console(human, !opt.lava && isatty(fileno(human)) == 1, tree->ids.size() * opt.repeat);
  std::vector<ExecTree> trees(1);
  trees[0].target = tree->target;
  trees[0].catalogue = tree->catalogue;
  trees[0].ids = tree->ids;
  trees[0].durations = read_durations(durations_path);
  ExecSettings settings = exec_settings(opt);

  info.target = tree->target.name;
  info.libc = tree->target.libc;
  info.host = host_name();
  info.kernel = kernel_name();
  info.started = now_utc();
  info.output_cap = opt.output_cap;
  auto wall_start = std::chrono::steady_clock::now();

  std::size_t tap_number = 0;
  // A TAP or LAVA stream that cannot be written ends the run: its reader
  // would see a stream cut short. While tests run, SIGTERM stops them the way an
  // interrupt does.
  Status tap_written;
  bool running = false;
  auto tap = [&](const std::string& text) {
    if (!tap_written) return;
    tap_written = write_all(stdout, text);
    if (!tap_written && running) raise(SIGTERM);
  };
  auto tap_failed = [&] {
    fprintf(stderr, "posixrt run: %s: %s\n", opt.lava ? "--lava" : "--tap",
            tap_written.error().c_str());
    return 2;
  };
  if (opt.tap) tap(tap_header(tree->ids.size() * opt.repeat));
  if (opt.lava) tap(lava_header(info));
  if (!tap_written) return tap_failed();
  ExecHooks hooks;
  hooks.started = [&](std::size_t, const Job& job) { console.started(job.id); };
  hooks.finished = [&](std::size_t, Record r) {
    if (opt.tap) {
      std::optional<Verdict> expected;
      std::string why;
      if (baseline) {
        expected = baseline->expect(r.id);
        auto it = baseline->reasons.find(r.id);
        if (it != baseline->reasons.end()) why = it->second;
      }
      tap(tap_point(++tap_number, r, expected, why));
    }
    if (opt.lava) tap(lava_case(r));
    // After a failed TAP write the one thing to say is that.
    if (tap_written) console.finished(r);
    records.push_back(std::move(r));
  };
  running = true;
  int interrupt = execute(trees, settings, hooks);
  running = false;
  info.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  info.interrupt_signal = interrupt;
  ResourceUsage usage = own_resource_usage();
  info.runner_cpu_seconds = usage.cpu_seconds;
  info.runner_peak_kib = usage.peak_kib;
  if (opt.tap && interrupt) tap(tap_bail_out(info));
  if (!tap_written) return tap_failed();

  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return a.id != b.id ? a.id < b.id : a.run < b.run;
  });
  bool written = write_outputs(outputs, "posixrt: ",
                               [&](const std::string& line) { console.print(line); });
  if (opt.record_durations && !interrupt) write_durations(durations_path, trees[0].durations);

  ResultsTail tail = results_tail(opt, baseline ? &*baseline : nullptr, records);
  console.print(summary_text(info, records) + tail.lines);
  if (opt.lava && baseline) {
    tap(lava_baseline_case(info, differences(*baseline, records).size()));
    if (!tap_written) return tap_failed();
  }
  return command_exit_status(interrupt, written, tail.against);
}

}  // namespace posixrt
