/*
 * Resolves selectors against known test ids and suggests near names when a selector resolves to
 * nothing. Each selector string is parsed into a glob, an interface directory or an exact id, and
 * matches applies the rule for that kind. selected answers for a single id. select_tests collects
 * over all known ids into a sorted set and fails on the first selector that matches nothing.
 * closest_ids ranks known ids by edit distance to build that error.
 */
#include "selection.h"

#include <fnmatch.h>

#include <algorithm>
#include <set>

namespace posixrt {

// This is Levenshtein distance kept in one row of the table. row[j] holds the distance between the
// first i characters of a and the first j characters of b, and diag holds the previous row's
// row[j-1]. For example, "sigacton/4-58" is at distance 1 from "sigaction/4-58": one insertion.
static std::size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] != b[j - 1])});
      diag = up;
    }
  }
  return row[b.size()];
}

std::vector<std::string> closest_ids(const std::vector<std::string>& known,
                                     const std::string& wanted, std::size_t count) {
  if (wanted.size() > kClosestIdBytes) return {};
  std::vector<std::pair<std::size_t, std::string>> scored;
  for (const auto& id : known) scored.push_back({edit_distance(wanted, id), id});
  // Pairs sort by distance first and then by id, so ids at equal distances come out in
  // alphabetical order.
  std::sort(scored.begin(), scored.end());
  std::vector<std::string> out;
  for (std::size_t i = 0; i < scored.size() && i < count; ++i) out.push_back(scored[i].second);
  return out;
}

namespace {

struct Selector {
  std::string text;  // without trailing '/'
  bool is_glob;
  bool is_dir;
};

Selector parse_selector(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  bool is_glob = s.find_first_of("*?[") != std::string::npos;
  // Text with no glob character and no slash can only be an interface name.
  bool is_dir = !is_glob && s.find('/') == std::string::npos;
  return {s, is_glob, is_dir};
}

bool matches(const Selector& s, const std::string& id) {
  if (s.is_glob) {
    // A glob without '/' chooses interfaces ("sig*"), one with it test ids.
    std::string subject = s.text.find('/') == std::string::npos ? id.substr(0, id.find('/')) : id;
    return fnmatch(s.text.c_str(), subject.c_str(), FNM_PATHNAME) == 0;
  }
  // The prefix compared includes the "/", so "sig" does not choose "sigaction/1-1".
  if (s.is_dir) return id.compare(0, s.text.size() + 1, s.text + "/") == 0;
  return id == s.text;
}

}  // namespace

bool selector_matches(const std::string& selector, const std::string& id) {
  return matches(parse_selector(selector), id);
}

bool selected(const std::vector<std::string>& selectors, const std::string& id) {
  if (selectors.empty()) return true;
  for (const auto& s : selectors)
    if (selector_matches(s, id)) return true;
  return false;
}

Expected<std::vector<std::string>> select_tests(const std::vector<std::string>& known,
                                                const std::vector<std::string>& selectors) {
  if (selectors.empty()) {
    std::vector<std::string> all = known;
    std::sort(all.begin(), all.end());
    return all;
  }
  // The set drops duplicates across overlapping selectors and keeps the result sorted: "kill" and
  // "kill/4-1" together yield kill/4-1 once.
  std::set<std::string> chosen;
  for (const auto& given : selectors) {
    Selector s = parse_selector(given);
    bool matched = false;
    for (const auto& id : known) {
      if (matches(s, id)) {
        chosen.insert(id);
        matched = true;
      }
    }
    // The first selector that matches nothing fails the whole selection, even when the other
    // selectors matched.
    if (!matched) {
      std::string what = s.is_glob ? "pattern" : s.is_dir ? "interface" : "test id";
      std::string error = "no test matches " + what + " '" + s.text + "'";
      // Suggestions are based on the parsed text, with its trailing slashes already removed.
      auto near = closest_ids(known, s.text);
      if (!near.empty()) {
        error += "; closest known:";
        for (const auto& n : near) error += " " + n;
      }
      return fail(error);
    }
  }
  return std::vector<std::string>(chosen.begin(), chosen.end());
}

}  // namespace posixrt
