/*
 * Parses the tab-separated catalogue text into entries keyed by test id and checks the parsed ids
 * against the list of built programs. A bad line adds a numbered message to errors and parsing
 * goes on with the next line. read_catalogue reads the file and passes its text to
 * parse_catalogue, or returns an empty catalogue with one error. catalogue_mismatches takes the
 * parsed Catalogue and reports disagreements in both directions.
 */
#include "catalogue.h"

#include <set>
#include <sstream>

#include "files.h"
#include "programs.h"

namespace posixrt {

// Returns a pointer into the map, or null when no line has that id; the pointer stays valid until
// that entry is erased.
const CatalogueEntry* Catalogue::find(const std::string& id) const {
  auto it = entries.find(id);
  return it == entries.end() ? nullptr : &it->second;
}

static const std::set<std::string> kSubsystems = {
    "signal", "thread", "sync",     "semaphore", "mqueue",
    "clock",  "sched",  "calendar", "aio",       "definition"};

Catalogue parse_catalogue(const std::string& text) {
  Catalogue cat;
  std::istringstream in(text);
  std::string line;
  // Every line is counted, comment and blank lines included, so a message names the line as it
  // stands in the file.
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Dropping a trailing carriage return lets files with CRLF line ends parse the same as LF
    // ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t start = 0;
    // Splits at every tab, so a trailing tab gives an empty last field: "a\tb\t" yields three
    // fields, the last one "". That is why an empty assertion passes the count check and is caught
    // further down.
    for (;;) {
      auto tab = line.find('\t', start);
      f.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    auto bad = [&](const std::string& why) {
      cat.errors.push_back("line " + std::to_string(number) + ": " + why);
    };
    // A wrong count or a bad id skips the line, because the later checks index the fields and need
    // the id. The field checks below only record an error, and the entry is still stored.
    if (f.size() != 5) {
      bad("expected 5 tab-separated fields (id, interface, subsystem, slow, assertion), found " +
          std::to_string(f.size()));
      continue;
    }
    if (!is_test_id(f[0])) {
      bad("'" + f[0] + "' is not a test id of the form interface/assertion-variant");
      continue;
    }
    // The interface must be the part of the id before '/': "sigaction/1-1" needs "sigaction".
    if (f[0].substr(0, f[0].find('/')) != f[1]) bad("interface '" + f[1] + "' does not match test id " + f[0]);
    if (!kSubsystems.count(f[2])) bad("unknown subsystem '" + f[2] + "'");
    if (f[3] != "yes" && f[3] != "no") bad("slow must be yes or no, not '" + f[3] + "'");
    if (f[4].empty()) bad("no assertion sentence for " + f[0]);
    // The first line for an id wins; a later one is reported and dropped.
    if (cat.entries.count(f[0])) {
      bad("second line for " + f[0]);
      continue;
    }
    cat.entries[f[0]] = CatalogueEntry{f[0], f[1], f[2], f[3] == "yes", f[4]};
  }
  return cat;
}

Catalogue read_catalogue(const std::string& path) {
  auto text = read_file(path);
  if (!text) {
    Catalogue cat;
    cat.errors.push_back(path + ": cannot be read");
    return cat;
  }
  return parse_catalogue(*text);
}

std::vector<std::string> catalogue_mismatches(const Catalogue& cat,
                                              const std::vector<std::string>& programs) {
  std::vector<std::string> out;
  std::set<std::string> built(programs.begin(), programs.end());
  for (const auto& id : programs)
    if (!cat.find(id)) out.push_back(id + ": program has no catalogue line");
  for (const auto& [id, entry] : cat.entries)
    if (!built.count(id)) out.push_back(id + ": catalogue line names no program");
  return out;
}

}  // namespace posixrt
