/*
 * Holds baseline files, one per target, to the expected records and to the catalogue.
 * check_baselines reads the target table and the catalogue ids from the directory above tests_dir
 * and loads every record. It then passes each sorted *.baseline to baseline_problems. That
 * function checks each line's form, duplicates, reason and verdict against the record looked up
 * for the file's target and libc. Catalogue coverage is checked both ways after the lines. The
 * problems are printed one per line and their count decides the exit status.
 */
#include "baselines.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "files.h"

namespace posixrt::check {

namespace fs = std::filesystem;

static std::vector<std::string> words_of(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

static bool only_whitespace(const std::string& s) {
  return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

std::vector<std::string> baseline_problems(const std::string& path, const std::string& text,
                                           const BaselineInputs& in) {
  std::string file = fs::path(path).filename();
  // The target is the file name less its last nine characters: host-musl.baseline gives host-musl,
  // and b/mars.baseline gives mars, which the table then rejects.
  std::string target = file.substr(0, file.size() - std::string(".baseline").size());
  const TargetRow* row = find_target_row(*in.targets, target);
  if (!row)
    return {path + ": '" + target + "' is not a target (" + target_names(*in.targets) + ")"};
  std::vector<std::string> problems;
  std::map<std::string, int> seen;
  std::vector<std::string> order;
  std::istringstream lines(text);
  std::string line;
  // Blank and comment-only lines still advance number, so the reported numbers match the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    auto hash = line.find('#');
    // Everything after the first '#' is the reason; a line that is only a comment has no words and
    // is skipped below.
    std::string body = line.substr(0, hash);
    std::string reason = hash == std::string::npos ? "" : line.substr(hash + 1);
    auto words = words_of(body);
    if (words.empty()) continue;
    std::string where = path + ":" + std::to_string(number);
    if (words.size() != 2) {
      problems.push_back(where + ": expected 'TEST-ID VERDICT'");
      continue;
    }
    const std::string& id = words[0];
    const std::string& verdict = words[1];
    // A repeated id is reported against its first line and checked no further, so only the first
    // verdict counts.
    if (seen.count(id)) {
      problems.push_back(where + ": second line for " + id + " (first on line " +
                         std::to_string(seen[id]) + ")");
      continue;
    }
    seen[id] = number;
    order.push_back(id);
    if (verdict != "PASS" && only_whitespace(reason))
      problems.push_back(where + ": " + id + " " + verdict + " has no reason after '#'");
    // An empty path means no record exists for this id on this target, its libc or in common, so
    // there is nothing to compare the verdict with.
    std::string record = in.records->lookup(id, target, row->libc);
    if (record.empty()) {
      problems.push_back(where + ": " + id + " has no expected record");
      continue;
    }
    std::string wanted = verdict_name(expected_verdict(in.records->records.at(record)));
    if (verdict != wanted)
      problems.push_back(where + ": " + id + " is " + verdict + " here but " +
                         fs::relative(record, in.source_dir).string() + " gives " + wanted);
  }
  // Ids missing from the baseline are reported in catalogue order, then ids unknown to the
  // catalogue in baseline order, each with the line where it stood.
  for (const auto& id : in.catalogue_ids)
    if (!seen.count(id)) problems.push_back(path + ": no line for " + id);
  for (const auto& id : order)
    if (std::find(in.catalogue_ids.begin(), in.catalogue_ids.end(), id) == in.catalogue_ids.end())
      problems.push_back(path + ":" + std::to_string(seen[id]) + ": " + id +
                         " is not in the catalogue");
  return problems;
}

static Expected<std::vector<std::string>> catalogue_ids(const std::string& path) {
  auto text = read_file(path);
  if (!text) return fail(text.error());
  std::vector<std::string> ids;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    // The id is the first tab-separated field, or the whole line when it has no tab.
    if (line.rfind("#", 0) == 0 || only_whitespace(line)) continue;
    ids.push_back(line.substr(0, line.find('\t')));
  }
  return ids;
}

int check_baselines(const std::string& dir, const std::string& tests_dir) {
  std::string source = fs::path(tests_dir).parent_path().string();
  auto table = read_target_table(source + "/targets.tsv");
  auto ids = catalogue_ids(source + "/suite/catalogue.tsv");
  // The two read errors are checked in turn, and the first one found ends the run with status 2.
  for (const std::string* error : {table ? nullptr : &table.error(), ids ? nullptr : &ids.error()})
    if (error) {
      fprintf(stderr, "posixrt-check: %s\n", error->c_str());
      return 2;
    }
  ExpectedIndex records = load_expected(
      tests_dir + "/expected", [](const std::string&) { return true; },
      [&](const std::string& p) { return fs::relative(p, source).string(); });
  if (!records.malformed.empty()) {
    for (const auto& m : records.malformed) fprintf(stderr, "posixrt-check: %s\n", m.c_str());
    return 2;
  }
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir, ec))
    if (f.path().extension() == ".baseline") paths.push_back((fs::path(dir) / f.path().filename()));
  if (ec) {
    fprintf(stderr, "posixrt-check: --baselines %s: %s\n", dir.c_str(), ec.message().c_str());
    return 2;
  }
  std::sort(paths.begin(), paths.end());
  BaselineInputs in{&*table, &records, *ids, source};
  std::size_t count = 0;
  for (const auto& path : paths) {
    auto text = read_file(path);
    // A baseline that cannot be read counts as one problem: its read error.
    auto problems = text ? baseline_problems(path, *text, in) : std::vector{text.error()};
    for (const auto& p : problems) printf("%s\n", p.c_str());
    count += problems.size();
  }
  printf("%zu baselines, %zu problems\n", paths.size(), count);
  return count ? 1 : 0;
}

}  // namespace posixrt::check
