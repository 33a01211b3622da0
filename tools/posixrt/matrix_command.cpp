// posixrt matrix: every target's tests at once under one scheduler, one
// report with the targets across; or the reports of an earlier matrix.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>

#include "atomic_file.h"
#include "checked_write.h"
#include "command_status.h"
#include "commands.h"
#include "console.h"
#include "exec_settings.h"
#include "execute.h"
#include "files.h"
#include "host_facts.h"
#include "matrix.h"
#include "matrix_from.h"
#include "matrix_summary.h"
#include "outputs.h"
#include "report_html.h"
#include "report_markdown.h"
#include "report_matrix_json.h"
#include "report_validate.h"
#include "run_plan.h"
#include "sibling_trees.h"
#include "tree_load.h"
#ifdef POSIXRT_BOOTS_GUESTS
#include "guest_run.h"
#include "run_report.h"
#endif

namespace posixrt {

namespace {

// True when any present cell counts against its baseline, or against nullopt when no baseline was
// given for that target; the result feeds the exit status.
bool any_against(const Matrix& m) {
  bool against = false;
  for (const auto& row : m.rows)
    for (const Cell& c : row.cells)
      if (c.present)
        against =
            against || counts_against(c.record.verdict,
                                      c.has_expected ? std::optional(c.expected) : std::nullopt);
  return against;
}

// The reports of m, which is filled in after they are checked.
std::vector<Output> matrix_outputs(const Options& opt, const Matrix& m) {
  // The inner lambda holds m by reference and calls report only when its path is written, so the
  // report shows the matrix as it stands then, and m must outlive the outputs.
  auto file = [&m](std::string (*report)(const Matrix&)) {
    return [&m, report](const std::string& path) { return write_file_atomically(path, report(m)); };
  };
  return {{"--json", opt.json, false, file(matrix_json)},
          {"--html", opt.html, false, file(matrix_html)},
          {"--markdown", opt.markdown, false,
           file([](const Matrix& x) { return matrix_markdown(x); })}};
}

// Writes the reports, prints the summary, and says how the matrix ended.
int finish(const std::vector<Output>& outputs, const Matrix& m) {
  // The summary is printed even when a report failed to write; such a failure reaches the exit
  // status through written, and only a failure to print the summary returns 2 directly.
  bool written = write_outputs(
      outputs, "posixrt matrix: ", [](const std::string& line) { fputs(line.c_str(), stderr); });
  if (Status said = write_all(stdout, matrix_summary_text(m)); !said) {
    fprintf(stderr, "posixrt matrix: %s\n", said.error().c_str());
    return 2;
  }
  return command_exit_status(m.interrupt_signal, written, any_against(m));
}

// m is the caller's matrix that the outputs refer to, so the chosen rows are moved into it before
// finish writes the reports.
int from_file(const Options& opt, const std::vector<Output>& outputs, Matrix& m) {
  Expected<Matrix> parsed = matrix_of_reports(opt.from);
  if (!parsed) {
    fprintf(stderr, "posixrt matrix: %s\n", parsed.error().c_str());
    return 2;
  }
  // The operands choose rows of the earlier matrix the way they choose tests for a run; a selector
  // that chooses no row is an error.
  Expected<Matrix> chosen = select_rows(std::move(*parsed), opt.operands);
  if (!chosen) {
    fprintf(stderr, "posixrt matrix: --from: %s\n", chosen.error().c_str());
    return 2;
  }
  m = std::move(*chosen);
  return finish(outputs, m);
}

#ifdef POSIXRT_BOOTS_GUESTS
// A booted tree's column: the tree's guest runs its selection with the
// matrix's options and sends back its JSON report. Returns the interrupting
// signal, or 0.
Expected<int> run_booted(const Options& opt, const std::string& dir, const GuestMachine& machine,
                         std::vector<Record>& records, MatrixTarget& target) {
  // The guest runs this tree as a plain run, with the JUnit, log directory, baseline and TAP
  // outputs cleared, so the JSON report is the only output asked for.
  Options guest = opt;
  guest.command = "run";
  guest.tree = dir;
  guest.json = "report.json";  // any name: what comes back is the guest's /out/report.json
  guest.junit = guest.log_dir = guest.baseline = "";
  guest.tap.clear();
  Expected<GuestRun> run = boot_tree(guest, machine);
  if (!run) return fail(dir + ": " + run.error());
  // An interruption in the guest is returned as a signal number rather than an error, so the
  // caller stops and still builds a matrix from the records it has.
  if (run->interrupted) return run->interrupted;
  fputs(guest_timings(*run).c_str(), stderr);
  auto report = run->files.find("report.json");
  if (report == run->files.end())
    return fail(dir + ": the guest's runner wrote no report (exit status " +
                std::to_string(run->status) + ")");
  Expected<RunReport> parsed = parse_run_report(report->second);
  if (!parsed) return fail(dir + ": the guest's report: " + parsed.error());
  records = std::move(parsed->records);
  target.kernel = parsed->info.kernel;
  // The kernel comes from the guest's report first, and otherwise from the first line of the uname
  // file it sent back.
  if (auto uname = run->files.find("uname"); target.kernel.empty() && uname != run->files.end())
    target.kernel = uname->second.substr(0, uname->second.find('\n'));
  // The column's time covers booting, the suite and collecting the files.
  target.seconds = run->boot_seconds + run->suite_seconds + run->collect_seconds;
  keep_durations(guest, *run);
  return 0;
}
#endif

}  // namespace

int matrix_command(const Options& opt) {
  Matrix m;
  const std::vector<Output> outputs = matrix_outputs(opt, m);
  // The baselines are known by directory: every file in it is an input.
  std::vector<Input> inputs;
  // The --from files and every file in the baselines directory are passed to check_outputs along
  // with the outputs; if the directory cannot be iterated, ec is set and no baseline inputs are
  // added.
  for (const std::string& from : opt.from) inputs.push_back({"--from", from});
  std::error_code ec;
  if (!opt.baselines.empty())
    for (const auto& e : std::filesystem::directory_iterator(opt.baselines, ec))
      inputs.push_back({"a baseline of --baselines", e.path().string()});
  if (Status usable = check_outputs("matrix", outputs, inputs); !usable) {
    fprintf(stderr, "%s\n", usable.error().c_str());
    return 2;
  }
  // With --from, no tree is loaded or run: the matrix comes from the earlier reports.
  if (!opt.from.empty()) return from_file(opt, outputs, m);

  std::vector<std::string> dirs = opt.trees;
  // Without --tree, the built trees beside the default tree are used.
  if (dirs.empty()) {
    Expected<std::vector<std::string>> siblings = sibling_trees(opt.tree);
    if (!siblings) {
      fprintf(stderr, "posixrt matrix: %s\n", siblings.error().c_str());
      return 2;
    }
    dirs = std::move(*siblings);
  }
  if (dirs.empty()) {
    fprintf(stderr, "posixrt matrix: no built tree beside %s; name them with --tree\n",
            opt.tree.c_str());
    return 2;
  }
  std::vector<ExecTree> trees;
  std::vector<MatrixTarget> targets;
  std::vector<std::unique_ptr<Baseline>> baselines;
  std::set<std::string> names;
#ifdef POSIXRT_BOOTS_GUESTS
  struct Booted {
    std::size_t index;
    std::string dir;
    GuestMachine machine;
  };
  std::vector<Booted> booted;
#endif
  TreeRequest request;
  request.command = "matrix";
  request.name_target = true;
  request.emulator = opt.emulator;
  request.probe = true;
  request.selectors = opt.operands;
  request.excludes = opt.excludes;
  for (const auto& dir : dirs) {
    // The hook is replaced for each directory so that its message names the directory whose target
    // repeats; names holds every target name accepted so far.
    request.accept = [&](const Target& target) -> Status {
      if (names.insert(target.name).second) return {};
      return fail(dir + ": a second tree for target " + target.name);
    };
    Expected<LoadedTree> loaded = load_tree(dir, request);
    if (!loaded) {
      fprintf(stderr, "%s\n", loaded.error().c_str());
      return 2;
    }
    const Target& target = loaded->target;
    ExecTree tree;
    tree.target = target;
    tree.catalogue = std::move(loaded->catalogue);
    tree.ids = loaded->ids;
    tree.durations = read_durations(dir + "/posixrt-durations.tsv");

    MatrixTarget mt;
    mt.name = target.name;
    mt.libc = target.libc;
    mt.version = target.version;
    mt.abi = target.abi;
    mt.booted = target.booted;
    // kernel_name() describes this host; a booted column's kernel is later replaced by the guest's
    // in run_booted.
    mt.kernel = kernel_name();
    for (const auto& w : target.emulator) mt.emulator += (mt.emulator.empty() ? "" : " ") + w;
    mt.tree = dir;
    std::unique_ptr<Baseline> baseline;
    // A baseline is found by target name as <baselines>/<name>.baseline; a missing file is not an
    // error and leaves the column without a baseline.
    std::string path = opt.baselines.empty() ? "" : opt.baselines + "/" + target.name + ".baseline";
    if (!path.empty() && access(path.c_str(), F_OK) == 0) {
      Expected<Baseline> read = read_baseline(path, loaded->known);
      if (!read) {
        fprintf(stderr, "posixrt matrix: baseline %s\n", read.error().c_str());
        return 2;
      }
      baseline = std::make_unique<Baseline>(std::move(*read));
      for (const auto& line : baseline->unknown)
        fprintf(stderr, "posixrt matrix: warning: baseline %s\n", line.c_str());
      mt.baseline = path;
    }
    // A null entry is pushed when there is no baseline, so baselines[t] stays aligned with
    // targets[t] and trees[t].
    baselines.push_back(std::move(baseline));
#ifdef POSIXRT_BOOTS_GUESTS
    Expected<std::optional<GuestMachine>> machine = read_guest_machine(dir);
    if (!machine) {
      fprintf(stderr, "posixrt matrix: %s\n", machine.error().c_str());
      return 2;
    }
    if (*machine) {
      // Its tests run in its guest, before the others; not here.
      booted.push_back({trees.size(), dir, **machine});
      // Emptying ids keeps execute and the run total from counting the booted tree's tests here,
      // while its index in trees and records stays valid.
      tree.ids.clear();
    }
#endif
    trees.push_back(std::move(tree));
    targets.push_back(mt);
  }

  if (opt.dry_run) {
    // A dry run prints the plan and returns before any test runs or any report is written.
    fputs(plan_text(planned_jobs(trees, 1), true).c_str(), stdout);
    return 0;
  }
  ExecSettings settings = exec_settings(opt);

  std::size_t total = 0, done = 0;
  for (const auto& t : trees) total += t.ids.size();
  // The counter rewrites its line only where a terminal can; a serial
  // console or TERM=dumb gets a plain line every tenth of the runs.
  const Progress progress = console_style(stdout, false).progress;
  const bool terminal = progress == Progress::Live;
  // Example: 250 runs print a line every 25; fewer than 10 runs print a line every run. If done
  // jumps past several tenths at once, the while loop below moves next_line beyond done.
  std::size_t next_line = std::max<std::size_t>(total / 10, 1);
  std::vector<std::vector<Record>> records(trees.size());
  auto start = std::chrono::steady_clock::now();
  auto since_start = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  ExecHooks hooks;
  // Records are appended per target in the order runs finish, and a column's seconds is the time
  // from the start of the matrix to its latest finished test.
  hooks.finished = [&](std::size_t t, Record r) {
    records[t].push_back(std::move(r));
    targets[t].seconds = since_start();
    ++done;
    if (terminal) {
      printf("\r%zu of %zu runs done", done, total);
      fflush(stdout);
    } else if (progress == Progress::Periodic && (done >= next_line || done == total)) {
      while (next_line <= done) next_line += std::max<std::size_t>(total / 10, 1);
      printf("progress: %zu of %zu runs done\n", done, total);
      fflush(stdout);
    }
  };
  std::string host = host_name();
  std::string started = now_utc();
  int interrupt = 0;
#ifdef POSIXRT_BOOTS_GUESTS
  // One guest at a time and before the others: a booted machine wants both
  // cores, and the user-mode trees' timings are not to be judged beside it.
  for (const Booted& b : booted) {
    Expected<int> ran = run_booted(opt, b.dir, b.machine, records[b.index], targets[b.index]);
    if (!ran) {
      fprintf(stderr, "posixrt matrix: %s\n", ran.error().c_str());
      return 2;
    }
    // An interrupt in one guest skips the remaining guests and the local execute as well.
    if ((interrupt = *ran)) break;
  }
#endif
  if (!interrupt) interrupt = execute(trees, settings, hooks);
  // The erase sequence clears the live counter line so the summary starts on a clean line.
  if (terminal) printf("\r\033[K");

  std::vector<const Baseline*> held;
  for (const auto& b : baselines) held.push_back(b.get());
  // build_matrix receives a copy of targets that includes the seconds set by the hook and by
  // run_booted.
  m = build_matrix(targets, records, held);
  m.host = host;
  m.started = started;
  m.seconds = since_start();
  m.interrupt_signal = interrupt;
  // A booted tree's durations came back from its guest.
  if (opt.record_durations && !interrupt)
    for (const auto& t : trees)
      if (!t.ids.empty()) write_durations(t.target.tree + "/posixrt-durations.tsv", t.durations);
  return finish(outputs, m);
}

}  // namespace posixrt
