#include "tap_check.h"

#include <regex>
#include <sstream>

namespace posixrt {

std::string check_tap14(const std::string& stream) {
  static const std::regex plan("1\\.\\.(\\d+)( #.*)?");
  // Description: anything without an unescaped '#'; then an optional directive.
  static const std::regex point(
      "(not )?ok( (\\d+))?( -)?((?:[^#\\\\]|\\\\.)*)( # (SKIP|TODO)(\\S*)( .*)?)?");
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
    std::smatch m;
    if (std::regex_match(line, m, plan)) {
      if (planned >= 0) return at("second plan");
      planned = std::stol(m[1]);
      continue;
    }
    if (line.rfind("Bail out!", 0) == 0) {
      bailed = true;
      break;
    }
    if (line.empty() || line[0] == '#') continue;
    if (std::regex_match(line, m, point)) {
      ++number;
      if (m[3].matched && std::stol(m[3]) != expected_next)
        return at("test point " + std::string(m[3]) + " where " + std::to_string(expected_next) +
                  " was due");
      ++expected_next;
      continue;
    }
    return at("not TAP: '" + line + "'");
  }
  if (in_yaml) return at("YAML block not closed at the end");
  if (planned < 0) return "no plan";
  if (!bailed && planned != number)
    return "plan says " + std::to_string(planned) + " but " + std::to_string(number) +
           " test points came";
  return "";
}

}  // namespace posixrt
