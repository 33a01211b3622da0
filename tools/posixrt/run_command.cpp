// posixrt run: the tests of one tree, with a live console, TAP as results
// come in, and the reports when all are in.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "atomic_file.h"
#include "baseline.h"
#include "commands.h"
#include "console.h"
#include "exec_settings.h"
#include "execute.h"
#include "files.h"
#include "command_status.h"
#include "host_facts.h"
#include "outputs.h"
#include "report_json.h"
#include "report_junit.h"
#include "report_log_dir.h"
#include "report_tap.h"
#include "resource_usage.h"
#include "run_plan.h"
#include "selection.h"
#include "schedule.h"
#include "tree_load.h"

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

// The tests of an earlier report to run again, of those the operands select.
Expected<std::vector<std::string>> rerun_selection(const std::string& path, const LoadedTree& tree) {
  Expected<std::string> text = read_file(path);
  if (!text) return fail(text.error());
  Expected<std::vector<std::string>> again = tests_to_rerun(*text, tree.target.name);
  if (!again) return again;
  std::set<std::string> known(tree.known.begin(), tree.known.end());
  std::vector<std::string> kept;
  for (const auto& id : *again) {
    if (!known.count(id)) return fail("names " + id + ", which is not in this tree");
    if (std::binary_search(tree.ids.begin(), tree.ids.end(), id)) kept.push_back(id);
  }
  return kept;
}

// --tap once was a flag, so "--tap sigaction" in an old script now names a
// file: refuse a new file whose name selects tests rather than write it.
// TAP is written through, never put in place of what is there, so it must
// not be a report of this run or a directory.
Status check_tap_destination(const Options& opt, const LoadedTree& tree) {
  if (opt.tap.empty() || opt.tap == "-") return {};
  std::error_code ec;
  namespace fs = std::filesystem;
  fs::file_status st = fs::status(opt.tap, ec);
  if (fs::is_directory(st))
    return fail("--tap " + opt.tap + " is a directory; accepted: a file, or - for standard output");
  if (!fs::exists(st)) {
    for (const auto& id : tree.known)
      if (selector_matches(opt.tap, id))
        return fail("--tap takes a file and '" + opt.tap +
                    "' names tests; for TAP on standard output write --tap - " + opt.tap);
  }
  for (const std::string* other : {&opt.json, &opt.junit, &opt.log_dir, &opt.baseline}) {
    if (other->empty()) continue;
    if (fs::weakly_canonical(*other, ec) == fs::weakly_canonical(opt.tap, ec))
      return fail("--tap " + opt.tap + " is also another file of this run; give each its own");
  }
  return {};
}

}  // namespace

int run_command(const Options& opt) {
  TreeRequest request;
  request.command = "run";
  request.emulator = opt.emulator;
  request.selectors = opt.operands;
  request.excludes = opt.excludes;
  Expected<LoadedTree> tree = load_tree(opt.tree, request);
  if (!tree) {
    fprintf(stderr, "%s\n", tree.error().c_str());
    return 2;
  }
  if (!opt.rerun.empty()) {
    Expected<std::vector<std::string>> again = rerun_selection(opt.rerun, *tree);
    if (!again) {
      fprintf(stderr, "posixrt run: --rerun %s: %s\n", opt.rerun.c_str(), again.error().c_str());
      return 2;
    }
    if (again->empty()) {
      printf("nothing to re-run: no test selected was other than PASS in %s\n", opt.rerun.c_str());
      return 0;
    }
    tree->ids = std::move(*again);
  }
  if (Status tap = check_tap_destination(opt, *tree); !tap) {
    fprintf(stderr, "posixrt run: %s\n", tap.error().c_str());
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
      {"--junit", opt.junit, false, file(junit_report)},
      {"--log-dir", opt.log_dir, true,
       [&](const std::string& path) { return write_log_dir(path, info, records); }},
  };
  if (Status usable = check_outputs("run", outputs); !usable) {
    fprintf(stderr, "%s\n", usable.error().c_str());
    return 2;
  }

  std::vector<ExecTree> trees(1);
  trees[0].target = tree->target;
  trees[0].catalogue = tree->catalogue;
  trees[0].ids = tree->ids;
  std::string durations_path = opt.tree + "/posixrt-durations.tsv";
  trees[0].durations = read_durations(durations_path);
  if (opt.dry_run) {
    fputs(plan_text(planned_jobs(trees, opt.repeat), false).c_str(), stdout);
    return 0;
  }

  // TAP goes where it was asked for as results come in; opened before any
  // test runs so that a destination that cannot be written stops nothing.
  FILE* tap = nullptr;
  if (opt.tap == "-") {
    tap = stdout;
  } else if (!opt.tap.empty()) {
    tap = fopen(opt.tap.c_str(), "we");
    if (!tap) {
      fprintf(stderr, "posixrt run: --tap %s: %s\n", opt.tap.c_str(), strerror(errno));
      return 2;
    }
  }
  bool tap_ok = true;
  auto put_tap = [&](const std::string& text) {
    if (!tap || !tap_ok) return;
    if (fputs(text.c_str(), tap) < 0 || fflush(tap) != 0) {
      tap_ok = false;
      fprintf(stderr, "posixrt run: writing TAP to %s failed: %s; the run goes on without it\n",
              opt.tap == "-" ? "standard output" : opt.tap.c_str(), strerror(errno));
    }
  };

  // A closed pipe on our output must not kill us with tests still running;
  // the children get their default dispositions back whatever we set here.
  signal(SIGPIPE, SIG_IGN);
  FILE* human = tap == stdout ? stderr : stdout;
  Console console(human, console_style(human, opt.verbose), tree->ids.size() * opt.repeat);
  ExecSettings settings = exec_settings(opt);

  info.target = tree->target.name;
  info.libc = tree->target.libc;
  info.host = host_name();
  info.started = now_utc();
  info.output_cap = opt.output_cap;
  auto wall_start = std::chrono::steady_clock::now();

  std::size_t tap_number = 0;
  put_tap(tap_header(tree->ids.size() * opt.repeat));
  ExecHooks hooks;
  hooks.started = [&](std::size_t, const Job& job) { console.started(job.id); };
  hooks.finished = [&](std::size_t, Record r) {
    console.finished(r);
    if (tap) put_tap(tap_point(++tap_number, r));
    records.push_back(std::move(r));
  };
  int interrupt = execute(trees, settings, hooks);
  info.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  info.interrupt_signal = interrupt;
  ResourceUsage usage = own_resource_usage();
  info.runner_cpu_seconds = usage.cpu_seconds;
  info.runner_peak_kib = usage.peak_kib;
  if (interrupt) put_tap(tap_bail_out(info));
  if (tap && tap != stdout && fclose(tap) != 0 && tap_ok) {
    tap_ok = false;
    fprintf(stderr, "posixrt run: writing TAP to %s failed: %s\n", opt.tap.c_str(), strerror(errno));
  }

  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return a.id != b.id ? a.id < b.id : a.run < b.run;
  });
  bool written = write_outputs(outputs, "posixrt: ",
                               [&](const std::string& line) { console.print(line); });
  if (opt.record_durations && !interrupt) write_durations(durations_path, trees[0].durations);

  ResultsTail tail = results_tail(opt, baseline ? &*baseline : nullptr, records);
  console.print(summary_text(info, records) + tail.lines);
  return command_exit_status(interrupt, written && tap_ok, tail.against);
}

}  // namespace posixrt
