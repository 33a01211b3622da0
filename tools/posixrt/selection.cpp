/*
 * Resolves command-line selectors against the known test ids. When a selector matches nothing, it
 * builds an error naming the nearest ids by edit distance. Each selector is classed as a glob, an
 * interface directory or an exact id. The ids it hits are gathered in a set, which gives a sorted
 * result without duplicates.
 */
#include "selection.h"

#include <fnmatch.h>

#include <algorithm>
#include <set>

namespace posixrt {

static std::size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // One row of the Levenshtein table; diag carries the previous row's value at j-1, so for
    // example 'sigacton' to 'sigaction' comes out as 1.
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
  std::vector<std::pair<std::size_t, std::string>> scored;
  for (const auto& id : known) scored.push_back({edit_distance(wanted, id), id});
  // Pairs sort by distance and then by id, so ties come out alphabetically.
  std::sort(scored.begin(), scored.end());
  std::vector<std::string> out;
  for (std::size_t i = 0; i < scored.size() && i < count; ++i) out.push_back(scored[i].second);
  return out;
}

Selection select_tests(const std::vector<std::string>& known,
                       const std::vector<std::string>& selectors) {
  Selection sel;
  if (selectors.empty()) {
    sel.ids = known;
    std::sort(sel.ids.begin(), sel.ids.end());
    return sel;
  }
  std::set<std::string> chosen;
  for (std::string s : selectors) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    bool is_glob = s.find_first_of("*?[") != std::string::npos;
    bool is_dir = !is_glob && s.find('/') == std::string::npos;
    bool matched = false;
    for (const auto& id : known) {
      // A glob without '/' chooses interfaces ("sig*"), one with it test ids.
      std::string subject = is_glob && s.find('/') == std::string::npos ? id.substr(0, id.find('/')) : id;
      // FNM_PATHNAME stops '*' from crossing '/', which is why a slash-free glob is matched
      // against the interface part only.
      bool hit = is_glob  ? fnmatch(s.c_str(), subject.c_str(), FNM_PATHNAME) == 0
                 : is_dir ? id.compare(0, s.size() + 1, s + "/") == 0
                          : id == s;
      if (hit) {
        chosen.insert(id);
        matched = true;
      }
    }
    if (!matched) {
      std::string what = is_glob ? "pattern" : is_dir ? "interface" : "test id";
      sel.error = "no test matches " + what + " '" + s + "'";
      auto near = closest_ids(known, s);
      if (!near.empty()) {
        sel.error += "; closest known:";
        for (const auto& n : near) sel.error += " " + n;
      }
      // The first unmatched selector ends the selection with ids still empty.
      return sel;
    }
  }
  sel.ids.assign(chosen.begin(), chosen.end());
  return sel;
}

}  // namespace posixrt
