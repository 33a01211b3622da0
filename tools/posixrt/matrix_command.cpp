// posixrt matrix: every target's tests at once under one scheduler, one
// report with the targets across; or the reports of an earlier matrix.
#include <unistd.h>

#include <chrono>
#include <limits>
#include <memory>
#include <set>

#include "atomic_file.h"
#include "commands.h"
#include "exec_settings.h"
#include "execute.h"
#include "command_status.h"
#include "files.h"
#include "host_facts.h"
#include "matrix.h"
#include "matrix_summary.h"
#include "outputs.h"
#include "report_html.h"
#include "report_markdown.h"
#include "report_matrix_json.h"
#include "sibling_trees.h"
#include "tree_load.h"

namespace posixrt {

namespace {

bool any_against(const Matrix& m) {
  bool against = false;
  for (const auto& row : m.rows)
    for (const Cell& c : row.cells)
      if (c.present)
        against = against || counts_against(c.record.verdict, c.has_expected
                                                                  ? std::optional(c.expected)
                                                                  : std::nullopt);
  return against;
}

// The reports of m, which is filled in after they are checked.
std::vector<Output> matrix_outputs(const Options& opt, const Matrix& m) {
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
  bool written = write_outputs(outputs, "posixrt matrix: ", [](const std::string& line) {
    fputs(line.c_str(), stderr);
  });
  fputs(matrix_summary_text(m).c_str(), stdout);
  return command_exit_status(m.interrupt_signal, written, any_against(m));
}

int from_file(const Options& opt, const std::vector<Output>& outputs, Matrix& m) {
  // A matrix is as large as its runs' output cap makes it: no limit here.
  Expected<std::string> text = read_file(opt.from, std::numeric_limits<std::size_t>::max());
  if (!text) {
    fprintf(stderr, "posixrt matrix: %s: cannot be read\n", opt.from.c_str());
    return 2;
  }
  Expected<Matrix> parsed = parse_matrix_json(*text);
  if (!parsed) {
    fprintf(stderr, "posixrt matrix: %s: %s\n", opt.from.c_str(), parsed.error().c_str());
    return 2;
  }
  m = std::move(*parsed);
  return finish(outputs, m);
}

}  // namespace

int matrix_command(const Options& opt) {
  Matrix m;
  const std::vector<Output> outputs = matrix_outputs(opt, m);
  if (Status usable = check_outputs("matrix", outputs); !usable) {
    fprintf(stderr, "%s\n", usable.error().c_str());
    return 2;
  }
  if (!opt.from.empty()) return from_file(opt, outputs, m);

  std::vector<std::string> dirs = opt.trees;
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
  TreeRequest request;
  request.command = "matrix";
  request.name_target = true;
  request.emulator = opt.emulator;
  request.selectors = opt.operands;
  for (const auto& dir : dirs) {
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
    for (const auto& w : target.emulator) mt.emulator += (mt.emulator.empty() ? "" : " ") + w;
    mt.tree = dir;
    std::unique_ptr<Baseline> baseline;
    std::string path = opt.baselines.empty() ? "" : opt.baselines + "/" + target.name + ".baseline";
    if (!path.empty() && access(path.c_str(), F_OK) == 0) {
      Expected<Baseline> read = read_baseline(path, loaded->known);
      if (!read) {
        fprintf(stderr, "posixrt matrix: baseline %s\n", read.error().c_str());
        return 2;
      }
      baseline = std::make_unique<Baseline>(std::move(*read));
      mt.baseline = path;
    }
    baselines.push_back(std::move(baseline));
    trees.push_back(std::move(tree));
    targets.push_back(mt);
  }

  ExecSettings settings = exec_settings(opt);

  std::size_t total = 0, done = 0;
  for (const auto& t : trees) total += t.ids.size();
  bool terminal = isatty(STDOUT_FILENO) == 1;
  std::vector<std::vector<Record>> records(trees.size());
  auto start = std::chrono::steady_clock::now();
  auto since_start = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  ExecHooks hooks;
  hooks.finished = [&](std::size_t t, Record r) {
    records[t].push_back(std::move(r));
    targets[t].seconds = since_start();
    ++done;
    if (terminal) {
      printf("\r%zu of %zu runs done", done, total);
      fflush(stdout);
    }
  };
  std::string host = host_name();
  std::string started = now_utc();
  int interrupt = execute(trees, settings, hooks);
  if (terminal) printf("\r\033[K");

  std::vector<const Baseline*> held;
  for (const auto& b : baselines) held.push_back(b.get());
  m = build_matrix(targets, records, held);
  m.host = host;
  m.started = started;
  m.seconds = since_start();
  m.interrupt_signal = interrupt;
  if (opt.record_durations && !interrupt)
    for (const auto& t : trees)
      write_durations(t.target.tree + "/posixrt-durations.tsv", t.durations);
  return finish(outputs, m);
}

}  // namespace posixrt
