#include "pattern.h"

#include <regex>

namespace posixrt::check {

Status check_pattern(const std::string& pattern) {
  try {
    std::regex check(pattern, std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    return fail(e.what());
  }
  return {};
}

bool pattern_matches(const std::string& pattern, const std::string& text) {
  return std::regex_match(text, std::regex(pattern, std::regex::ECMAScript));
}

}  // namespace posixrt::check
