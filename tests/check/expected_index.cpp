/*
 * Loads the expected records of a tests directory, which holds one subdirectory per interface, and
 * picks the record that governs a test for a given target and C library. Each "<program>.rec" or
 * "<program>.<qualifier>.rec" is parsed once and kept by its path. files maps a test id to its
 * base path and its per-qualifier paths, and lookup tries the target, then the C library, then the
 * base. Errors do not stop loading: their messages go into malformed, and the ids of bad records
 * go into broken. expected_verdict turns a record into the verdict judge gives such a run.
 */
#include "expected_index.h"

#include <filesystem>

#include "files.h"
#include "programs.h"
#include "spawn.h"

namespace posixrt::check {

namespace fs = std::filesystem;

std::optional<ExpectedFileName> parse_expected_name(const std::string& name) {
  const std::string suffix = ".rec";
  if (name.size() <= suffix.size() ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  std::string stem = name.substr(0, name.size() - suffix.size());
  // Splits at the first dot, so "x.a.b.rec" gives program "x" and qualifier "a.b".
  auto dot = stem.find('.');
  ExpectedFileName r{stem.substr(0, dot), dot == std::string::npos ? "" : stem.substr(dot + 1)};
  if (!is_program_name(r.program)) return std::nullopt;
  if (dot != std::string::npos) {
    // A target or a C library; a release's target name has dots (musl-1.2.5).
    const std::string& q = r.qualifier;
    // The qualifier must be non-empty, with no empty part between dots: "x..rec" and "x.a..b.rec"
    // are refused.
    if (q.empty() || q.front() == '.' || q.back() == '.' || q.find("..") != std::string::npos)
      return std::nullopt;
    for (char c : q)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-' || c == '.'))
        return std::nullopt;
  }
  return r;
}

std::string ExpectedIndex::lookup(const std::string& id, const std::string& target,
                                  const std::string& libc) const {
  auto it = files.find(id);
  if (it == files.end()) return "";
  const ExpectedFiles& f = it->second;
  // A target record wins over a C library record, which wins over the base. An unknown id gives
  // "", and base is "" when only qualified records exist.
  if (f.per.count(target)) return f.per.at(target);
  if (f.per.count(libc)) return f.per.at(libc);
  return f.base;
}

ExpectedIndex load_expected(const std::string& dir,
                            const std::function<bool(const std::string&)>& wanted,
                            const std::function<std::string(const std::string&)>& shown) {
  ExpectedIndex index;
  // With the error_code overloads, a directory that is missing or cannot be read yields no entries
  // instead of throwing.
  std::error_code ec;
  for (const auto& sub : fs::directory_iterator(dir, ec)) {
    if (!sub.is_directory()) continue;
    std::string interface = sub.path().filename();
    for (const auto& f : fs::directory_iterator(sub.path(), ec)) {
      std::string name = f.path().filename();
      auto parsed = parse_expected_name(name);
      if (!parsed) {
        // Files not ending in ".rec" are skipped silently; only a .rec file with a bad name is
        // reported.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".rec")
          index.malformed.push_back(shown(f.path()) +
                                    ": not a record name (<a-v>.rec, <a-v>.<target>.rec)");
        continue;
      }
      std::string id = interface + "/" + parsed->program;
      // The filter runs before the file is read, so tests that were not selected are never parsed.
      if (!wanted(id)) continue;
      auto text = read_file(f.path());
      auto record = text ? parse_expected(*text, shown(f.path()))
                         : Expected<ExpectedRecord>(fail(text.error()));
      if (!record) {
        index.malformed.push_back(record.error());
        index.broken.insert(id);
        continue;
      }
      bool per_target = !parsed->qualifier.empty();
      if (per_target && !record->reason) {
        index.malformed.push_back(shown(f.path()) +
                                  ":1: a per-target record needs a 'reason:' line");
        index.broken.insert(id);
        continue;
      }
      if (!per_target && record->reason) {
        index.malformed.push_back(shown(f.path()) +
                                  ": 'reason:' belongs in per-target records only");
        index.broken.insert(id);
        continue;
      }
      // Keyed by the same path that files stores and lookup returns.
      index.records[f.path()] = *record;
      if (per_target)
        index.files[id].per[parsed->qualifier] = f.path();
      else
        index.files[id].base = f.path();
    }
  }
  return index;
}

// A death by any signal is judged alike; the number only has to be one.
static int signal_number(const std::string& name) {
  // Scans signal numbers 1 to 31 by name; an unknown name falls back to a fixed number, so the run
  // still reads as ended by a signal.
  for (int sig = 1; sig < 32; ++sig)
    if (signal_name(sig) == name) return sig;
  return 9;
}

Verdict expected_verdict(const ExpectedRecord& record) {
  // Builds the run result the record describes and leaves the verdict to judge, with no separate
  // rules here.
  RunResult r;
  r.started = true;
  if (record.exit_status) {
    r.exited = true;
    r.exit_status = *record.exit_status;
  } else if (!record.signal.empty()) {
    r.term_signal = signal_number(record.signal);
  } else {
    r.stop_signal = signal_number(record.stopped);
  }
  return judge(r, 0).verdict;
}

}  // namespace posixrt::check
