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
#include "checked_write.h"
#include "command_status.h"
#include "commands.h"
#include "console.h"
#include "exec_settings.h"
#include "execute.h"
#include "files.h"
#include "host_facts.h"
#include "outputs.h"
#include "report_json.h"
#include "report_junit.h"
#include "report_lava.h"
#include "report_log_dir.h"
#include "report_tap.h"
#include "resource_usage.h"
#include "run_plan.h"
#include "schedule.h"
#include "selection.h"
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

// The tests of an earlier report to run again, of those the operands select.
Expected<std::vector<std::string>> rerun_selection(const std::string& path,
                                                   const LoadedTree& tree) {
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
  // A dry run starts nothing, not even the probe.
  request.probe = !opt.dry_run;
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
         return write_file_atomically(path,
                                      junit_report(info, records, baseline ? &*baseline : nullptr));
       }},
      {"--log-dir", opt.log_dir, true,
       [&](const std::string& path) { return write_log_dir(path, info, records); }},
  };
  std::string durations_path = opt.tree + "/posixrt-durations.tsv";
  const std::vector<Input> inputs = {{"--baseline", opt.baseline},
                                     {"--rerun", opt.rerun},
                                     {"the catalogue", tree->target.suite_dir + "/catalogue.tsv"},
                                     {"the durations file", durations_path}};
  if (Status usable = check_outputs("run", outputs, inputs); !usable) {
    fprintf(stderr, "%s\n", usable.error().c_str());
    return 2;
  }

  std::vector<ExecTree> trees(1);
  trees[0].target = tree->target;
  trees[0].catalogue = tree->catalogue;
  trees[0].ids = tree->ids;
  trees[0].durations = read_durations(durations_path);
  if (opt.dry_run) {
    fputs(plan_text(planned_jobs(trees, opt.repeat), false).c_str(), stdout);
    return 0;
  }

  // TAP goes where it was asked for as results come in, LAVA's signals to
  // standard output; opened before any test runs so that a destination that
  // cannot be written stops nothing.
  FILE* stream = nullptr;
  const char* stream_option = opt.lava ? "--lava" : "--tap";
  if (opt.lava || opt.tap == "-") {
    stream = stdout;
  } else if (!opt.tap.empty()) {
    stream = fopen(opt.tap.c_str(), "we");
    if (!stream) {
      fprintf(stderr, "posixrt run: --tap %s: %s\n", opt.tap.c_str(), strerror(errno));
      return 2;
    }
  }
  // A stream that cannot be written ends the run: its reader would see it cut
  // short. While tests run, SIGTERM stops them the way an interrupt does.
  Status streamed;
  bool running = false;
  auto put = [&](const std::string& text) {
    if (!stream || !streamed) return;
    streamed = write_all(stream, text);
    if (!streamed && running) raise(SIGTERM);
  };
  auto stream_failed = [&] {
    fprintf(stderr, "posixrt run: %s: %s\n", stream_option, streamed.error().c_str());
    if (stream && stream != stdout) fclose(stream);
    return 2;
  };

  // A closed pipe on our output must not kill us with tests still running;
  // the children get their default dispositions back whatever we set here.
  signal(SIGPIPE, SIG_IGN);
  FILE* human = stream == stdout ? stderr : stdout;
  ConsoleStyle style = console_style(human, opt.verbose);
  // Under LAVA the console is a terminal whose status line would break signals.
  if (opt.lava) style.progress = Progress::None;
  Console console(human, style, tree->ids.size() * opt.repeat);
  ExecSettings settings = exec_settings(opt);

  info.target = tree->target.name;
  info.libc = tree->target.libc;
  info.host = host_name();
  info.kernel = kernel_name();
  info.started = now_utc();
  info.output_cap = opt.output_cap;
  auto wall_start = std::chrono::steady_clock::now();

  std::size_t tap_number = 0;
  if (!opt.tap.empty()) put(tap_header(tree->ids.size() * opt.repeat));
  if (opt.lava) put(lava_header(info));
  if (!streamed) return stream_failed();
  ExecHooks hooks;
  hooks.started = [&](std::size_t, const Job& job) { console.started(job.id); };
  hooks.finished = [&](std::size_t, Record r) {
    if (!opt.tap.empty()) {
      std::optional<Verdict> expected;
      std::string why;
      if (baseline) {
        expected = baseline->expect(r.id);
        auto it = baseline->reasons.find(r.id);
        if (it != baseline->reasons.end()) why = it->second;
      }
      put(tap_point(++tap_number, r, expected, why));
    }
    if (opt.lava) put(lava_case(r));
    // After a failed write to the stream the one thing to say is that.
    if (streamed) console.finished(r);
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
  if (!opt.tap.empty() && interrupt) put(tap_bail_out(info));
  if (!streamed) return stream_failed();
  if (stream && stream != stdout && fclose(stream) != 0) {
    fprintf(stderr, "posixrt run: --tap %s: %s\n", opt.tap.c_str(), strerror(errno));
    return 2;
  }

  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return a.id != b.id ? a.id < b.id : a.run < b.run;
  });
  bool written =
      write_outputs(outputs, "posixrt: ", [&](const std::string& line) { console.print(line); });
  if (opt.record_durations && !interrupt) write_durations(durations_path, trees[0].durations);

  ResultsTail tail = results_tail(opt, baseline ? &*baseline : nullptr, records);
  console.print(summary_text(info, records) + tail.lines);
  if (opt.lava && baseline) {
    put(lava_baseline_case(info, differences(*baseline, records).size()));
    if (!streamed) return stream_failed();
  }
  return command_exit_status(interrupt, written, tail.against);
}

}  // namespace posixrt
