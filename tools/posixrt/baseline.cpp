/*
 * Reads a target's baseline of expected verdicts and compares run records with it. parse_baseline
 * splits each line into an optional '#' reason and two words, then checks the id against the
 * tree's known ids. Unknown ids become warning lines in unknown, with the closest known ids for
 * the first few. differences and difference_line report the records whose verdict departs from
 * what is expected.
 */
#include "baseline.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "command_status.h"
#include "files.h"
#include "selection.h"

namespace posixrt {

namespace {
// Only unknown ids met while fewer than this many warnings exist get suggestions, so the 21st
// warning onward gets none.
constexpr std::size_t kSuggestedUnknown = 20;
}

Verdict Baseline::expect(const std::string& id) const {
  auto it = expected.find(id);
  // A test the baseline does not name is expected to PASS.
  return it == expected.end() ? Verdict::Pass : it->second;
}

Expected<Baseline> parse_baseline(const std::string& text, const std::string& name,
                                  const std::vector<std::string>& known) {
  std::set<std::string> ids(known.begin(), known.end());
  std::istringstream in(text);
  std::string line;
  int number = 0;
  Baseline b;
  std::set<std::string> seen_unknown;
  auto bad = [&](const std::string& why) {
    return fail(name + ":" + std::to_string(number) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++number;
    // The count is checked before blank and comment lines are skipped, so they count toward the
    // limit. The error carries no line number.
    if (static_cast<std::size_t>(number) > kListLines)
      return fail(name + ": more than the limit of " + std::to_string(kListLines) + " lines");
    if (line.size() > kListLineBytes)
      return bad("longer than the limit of " + std::to_string(kListLineBytes) + " bytes");
    std::string reason;
    // Everything after the first '#' is the reason, trimmed of blanks, and of '\r' at its end. For
    // example, "kill/4-1 FAIL   # known" gives the reason "known".
    auto hash = line.find('#');
    if (hash != std::string::npos) {
      reason = line.substr(hash + 1);
      line.erase(hash);
      reason.erase(0, reason.find_first_not_of(" \t"));
      reason.erase(reason.find_last_not_of(" \t\r") + 1);
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    // Splits on any whitespace, so spaces and tabs both separate the id from the verdict.
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    if (w.size() != 2)
      return bad("expected 'TEST-ID VERDICT' (VERDICT one of PASS, FAIL, UNRESOLVED, UNSUPPORTED)");
    std::optional<Verdict> v = parse_verdict(w[1]);
    if (!v) return bad("'" + w[1] + "' is not a verdict (PASS, FAIL, UNRESOLVED, UNSUPPORTED)");
    // Unknown ids are kept out of expected, so seen_unknown is what catches a second line naming
    // one of them.
    if (b.expected.count(w[0]) || seen_unknown.count(w[0])) return bad("second line for " + w[0]);
    if (!ids.count(w[0])) {
      std::string why = name + ":" + std::to_string(number) + ": '" + w[0] +
                        "' names no test of this tree (ignored)";
      // Suggestions for the first few only: a baseline of another tree names
      // hundreds, and each costs a pass over every known id.
      auto near = b.unknown.size() < kSuggestedUnknown ? closest_ids(known, w[0])
                                                       : std::vector<std::string>{};
      if (!near.empty()) {
        why += "; closest known:";
        for (const auto& n : near) why += " " + n;
      }
      b.unknown.push_back(why);
      // The id gets no expected verdict, so it falls back to PASS, and any reason on its line is
      // dropped.
      seen_unknown.insert(w[0]);
      continue;
    }
    b.expected[w[0]] = *v;
    if (!reason.empty()) b.reasons[w[0]] = reason;
  }
  return b;
}

Expected<Baseline> read_baseline(const std::string& path, const std::vector<std::string>& known) {
  std::error_code ec;
  // The error_code form does not throw. A missing path is not a directory, so it falls through to
  // read_file's error.
  if (std::filesystem::is_directory(path, ec))
    return fail(path + ": is a directory; a baseline is a file of 'TEST-ID VERDICT' lines");
  Expected<std::string> text = read_file(path);
  // Drops the first path.size()+2 characters of read_file's error, its "PATH: " prefix, then puts
  // "cannot be read: " in its place.
  if (!text) return fail(path + ": cannot be read: " + text.error().substr(path.size() + 2));
  return parse_baseline(*text, path, known);
}

std::vector<Difference> differences(const Baseline& b, const std::vector<Record>& records) {
  std::vector<Difference> out;
  for (const auto& r : records) {
    Verdict want = b.expect(r.id);
    // counts_against decides what counts as a difference; a NOTRUN record against PASS is not one.
    if (counts_against(r.verdict, want)) out.push_back({r.id, want, r.verdict});
  }
  return out;
}

std::string difference_line(const Difference& d) {
  // The got == PASS check comes first, so FAIL to PASS is "newly passing". Otherwise, an expected
  // PASS means "newly failing", and anything else is "changed".
  const char* label = d.got == Verdict::Pass        ? "newly passing: "
                      : d.expected == Verdict::Pass ? "newly failing: "
                                                    : "changed: ";
  return label + d.id + " expected " + verdict_name(d.expected) + ", got " + verdict_name(d.got);
}

}  // namespace posixrt
