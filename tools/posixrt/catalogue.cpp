#include "catalogue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace posixrt {

namespace fs = std::filesystem;

const CatalogueEntry* Catalogue::find(const std::string& id) const {
  auto it = entries.find(id);
  return it == entries.end() ? nullptr : &it->second;
}

static const std::set<std::string> kSubsystems = {
    "signal", "thread", "sync",     "semaphore", "mqueue",
    "clock",  "sched",  "calendar", "aio",       "definition"};

Catalogue parse_catalogue(const std::string& text) {
  static const std::regex id_form("([a-z0-9_]+)/[0-9]+-[0-9]+");
  Catalogue cat;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t start = 0;
    for (;;) {
      auto tab = line.find('\t', start);
      f.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    auto bad = [&](const std::string& why) {
      cat.errors.push_back("line " + std::to_string(number) + ": " + why);
    };
    if (f.size() != 5) {
      bad("expected 5 tab-separated fields (id, interface, subsystem, slow, assertion), found " +
          std::to_string(f.size()));
      continue;
    }
    std::smatch m;
    if (!std::regex_match(f[0], m, id_form)) {
      bad("'" + f[0] + "' is not a test id of the form interface/assertion-variant");
      continue;
    }
    if (m[1] != f[1]) bad("interface '" + f[1] + "' does not match test id " + f[0]);
    if (!kSubsystems.count(f[2])) bad("unknown subsystem '" + f[2] + "'");
    if (f[3] != "yes" && f[3] != "no") bad("slow must be yes or no, not '" + f[3] + "'");
    if (f[4].empty()) bad("no assertion sentence for " + f[0]);
    if (cat.entries.count(f[0])) {
      bad("second line for " + f[0]);
      continue;
    }
    cat.entries[f[0]] = CatalogueEntry{f[0], f[1], f[2], f[3] == "yes", f[4]};
  }
  return cat;
}

Catalogue read_catalogue(const std::string& path) {
  std::ifstream f(path);
  if (!f) {
    Catalogue cat;
    cat.errors.push_back(path + ": cannot be read");
    return cat;
  }
  std::stringstream text;
  text << f.rdbuf();
  return parse_catalogue(text.str());
}

std::vector<std::string> discover_programs(const std::string& suite_dir) {
  static const std::regex name_form("[0-9]+-[0-9]+");
  std::vector<std::string> ids;
  std::error_code ec;
  for (const auto& dir : fs::directory_iterator(suite_dir, ec)) {
    if (!dir.is_directory()) continue;
    std::string interface = dir.path().filename();
    if (interface == "CMakeFiles") continue;
    for (const auto& file : fs::directory_iterator(dir.path(), ec)) {
      std::string name = file.path().filename();
      if (!std::regex_match(name, name_form) || !file.is_regular_file()) continue;
      // The name alone decides: a program that lost its execute bit is still
      // a test, and its start failure says what is wrong with it.
      ids.push_back(interface + "/" + name);
    }
  }
  std::sort(ids.begin(), ids.end());
  return ids;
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
