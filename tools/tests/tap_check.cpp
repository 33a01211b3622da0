/*
 * Validates a TAP 13 or 14 stream in one pass, returning the first problem prefixed with its line
 * number, or "" when valid. Two POSIX regexes, wrapped in Pattern so a match must span the whole
 * line, recognise the plan and test points. The loop tracks the plan, the count of points, the
 * next number due and whether a YAML block is open, then compares plan and count at the end.
 */
#include "tap_check.h"

#include <regex.h>
#include <stdlib.h>

#include <sstream>

namespace posixrt {

namespace {

// A POSIX extended expression matched against a whole line, with its groups.
struct Pattern {
  regex_t re;
  // The expressions are this file's own: one that does not compile is a bug here.
  explicit Pattern(const char* ere) {
    if (regcomp(&re, ere, REG_EXTENDED) != 0) abort();
  }
  ~Pattern() { regfree(&re); }
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  // regexec may match inside a line, so the match must also start at 0 and end at the line's size.
  bool match(const std::string& line) {
    return regexec(&re, line.c_str(), kGroups, groups, 0) == 0 && groups[0].rm_so == 0 &&
           std::size_t(groups[0].rm_eo) == line.size();
  }
  // Group n of the last match, "" if it took no part.
  std::string group(const std::string& line, int n) const {
    // regexec leaves rm_so at -1 for a group that took no part.
    if (groups[n].rm_so < 0) return "";
    return line.substr(groups[n].rm_so, groups[n].rm_eo - groups[n].rm_so);
  }
  static constexpr int kGroups = 10;
  regmatch_t groups[kGroups];
};

}  // namespace

std::string check_tap14(const std::string& stream) {
  Pattern plan("^1\\.\\.([0-9]+)( #.*)?$");
  // Description: anything without an unescaped '#'; then an optional directive.
  Pattern point(
      "^(not )?ok( ([0-9]+))?( -)?(([^#\\]|\\\\.)*)( # (SKIP|TODO)([^[:space:]]*)( .*)?)?$");
  std::istringstream in(stream);
  std::string line;
  int number = 0, line_no = 0;
  long planned = -1;
  long expected_next = 1;
  bool in_yaml = false, bailed = false;
  auto at = [&](const std::string& why) { return "line " + std::to_string(line_no) + ": " + why; };
  while (std::getline(in, line)) {
    ++line_no;
    if (line_no == 1) {
      if (line != "TAP version 13" && line != "TAP version 14")
        return at("first line is not 'TAP version 13' (or 14)");
      continue;
    }
    // Inside a YAML block every line must start with two spaces until "  ..." closes it.
    if (in_yaml) {
      if (line == "  ...")
        in_yaml = false;
      else if (line.rfind("  ", 0) != 0)
        return at("YAML block not closed with '  ...'");
      continue;
    }
    if (line == "  ---") {
      if (number == 0) return at("YAML block before any test point");
      in_yaml = true;
      continue;
    }
    if (plan.match(line)) {
      if (planned >= 0) return at("second plan");
      planned = std::stol(plan.group(line, 1));
      continue;
    }
    // A bail-out stops reading and excuses a count that differs from the plan.
    if (line.rfind("Bail out!", 0) == 0) {
      bailed = true;
      break;
    }
    // Blank lines and comment lines are skipped.
    if (line.empty() || line[0] == '#') continue;
    if (point.match(line)) {
      ++number;
      std::string given = point.group(line, 3);
      // An unnumbered point still advances expected_next, so "ok" then "ok 2" passes, while "ok 3"
      // right after one point fails.
      if (!given.empty() && std::stol(given) != expected_next)
        return at("test point " + given + " where " + std::to_string(expected_next) + " was due");
      ++expected_next;
      continue;
    }
    return at("not TAP: '" + line + "'");
  }
  if (in_yaml) return at("YAML block not closed at the end");
  // The plan may appear anywhere in the stream, but it must appear.
  if (planned < 0) return "no plan";
  if (!bailed && planned != number)
    return "plan says " + std::to_string(planned) + " but " + std::to_string(number) +
           " test points came";
  return "";
}

}  // namespace posixrt
