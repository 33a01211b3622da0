#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "commands.h"
#include "execute.h"
#include "matrix.h"
#include "reports.h"
#include "target_table.h"
#include "tree_load.h"

namespace posixrt {

namespace {

// The trees of a build directory laid out as the presets lay it out: beside
// <prefix><target> (build/host, build/bench-host), the trees <prefix><other>
// of the other targets of targets.tsv that have been configured. A tree not
// named after a target, or a runner built without the table (an installed
// tree's), stands alone.
Expected<std::vector<std::string>> default_trees(const std::string& tree) {
  const std::string table_path = POSIXRT_TARGET_TABLE;
  if (table_path.empty()) return std::vector<std::string>{tree};
  auto table = read_target_table(table_path);
  if (!table) return fail(table.error());
  std::filesystem::path p(tree);
  std::string base = p.filename().string();
  std::optional<std::string> prefix;
  for (const TargetRow& row : *table) {
    if (base.size() >= row.name.size() && base.ends_with(row.name) &&
        (!prefix || base.size() - row.name.size() < prefix->size()))
      prefix = base.substr(0, base.size() - row.name.size());
  }
  if (!prefix) return std::vector<std::string>{tree};
  std::vector<std::string> out;
  std::error_code ec;
  for (const TargetRow& row : *table) {
    std::string dir = (p.parent_path() / (*prefix + row.name)).string();
    if (std::filesystem::exists(dir + "/posixrt-target.txt", ec)) out.push_back(dir);
  }
  return out;
}

int exit_status_of(const Matrix& m) {
  if (m.interrupt_signal) return 128 + m.interrupt_signal;
  bool bad = false;
  for (const auto& row : m.rows)
    for (std::size_t t = 0; t < row.cells.size(); ++t) {
      const Cell& c = row.cells[t];
      if (!c.present) continue;
      if (!m.targets[t].baseline.empty())
        bad = bad || c.unexpected();
      else
        bad = bad || c.record.verdict == Verdict::Fail || c.record.verdict == Verdict::Unresolved;
    }
  return bad ? 1 : 0;
}

int write_reports(const Options& opt, const Matrix& m) {
  std::vector<std::pair<std::string, std::string>> files;
  if (!opt.json.empty()) files.push_back({opt.json, matrix_json(m)});
  if (!opt.html.empty()) files.push_back({opt.html, matrix_html(m)});
  if (!opt.markdown.empty()) files.push_back({opt.markdown, matrix_markdown(m)});
  int status = 0;
  for (const auto& [path, content] : files) {
    std::string why = write_file_atomically(path, content);
    if (!why.empty()) {
      fprintf(stderr, "posixrt matrix: cannot write report %s\n", why.c_str());
      status = 2;
    }
  }
  return status;
}

int from_file(const Options& opt) {
  std::ifstream f(opt.from);
  if (!f) {
    fprintf(stderr, "posixrt matrix: %s: cannot be read\n", opt.from.c_str());
    return 2;
  }
  std::stringstream text;
  text << f.rdbuf();
  Matrix m;
  std::string error;
  if (!parse_matrix_json(text.str(), &m, &error)) {
    fprintf(stderr, "posixrt matrix: %s: %s\n", opt.from.c_str(), error.c_str());
    return 2;
  }
  int status = write_reports(opt, m);
  fputs(matrix_summary_text(m).c_str(), stdout);
  return status ? status : exit_status_of(m);
}

}  // namespace

int matrix_command(const Options& opt) {
  for (auto [option, path] : {std::pair<const char*, std::string>{"--json", opt.json},
                              {"--html", opt.html},
                              {"--markdown", opt.markdown}}) {
    std::string why = check_destination("matrix", option, path);
    if (!why.empty()) {
      fprintf(stderr, "%s\n", why.c_str());
      return 2;
    }
  }
  if (!opt.from.empty()) return from_file(opt);

  std::vector<std::string> dirs = opt.trees;
  if (dirs.empty()) {
    auto found = default_trees(opt.tree);
    if (!found) {
      fprintf(stderr, "posixrt matrix: %s\n", found.error().c_str());
      return 2;
    }
    dirs = *found;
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
    request.refuse = [&](const Target& target) -> std::string {
      if (names.insert(target.name).second) return "";
      return dir + ": a second tree for target " + target.name;
    };
    std::string error;
    std::optional<LoadedTree> loaded = load_tree(dir, request, &error);
    if (!loaded) {
      fprintf(stderr, "%s\n", error.c_str());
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
      baseline = std::make_unique<Baseline>();
      if (!read_baseline(path, loaded->known, baseline.get(), &error)) {
        fprintf(stderr, "posixrt matrix: baseline %s\n", error.c_str());
        return 2;
      }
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
  Matrix m;
  m.host = host_name();
  m.started = now_utc();
  int interrupt = execute(trees, settings, hooks);
  if (terminal) printf("\r\033[K");

  std::vector<const Baseline*> held;
  for (const auto& b : baselines) held.push_back(b.get());
  Matrix built = build_matrix(targets, records, held);
  built.host = m.host;
  built.started = m.started;
  built.seconds = since_start();
  built.interrupt_signal = interrupt;
  if (opt.record_durations && !interrupt)
    for (const auto& t : trees) write_durations(t.target.tree + "/posixrt-durations.tsv", t.durations);
  int status = write_reports(opt, built);
  fputs(matrix_summary_text(built).c_str(), stdout);
  if (interrupt) return 128 + interrupt;
  return status ? status : exit_status_of(built);
}

}  // namespace posixrt
