#include "pattern.h"

#include <regex>

namespace posixrt::check {

Status check_pattern(const std::string& pattern) {
  if (pattern.size() > kPatternBytes)
    return fail("longer than the limit of " + std::to_string(kPatternBytes) + " bytes");
  try {
    std::regex check(pattern, std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    return fail(e.what());
  }
  return {};
}

bool pattern_matches(const std::string& pattern, const std::string& text) {
  if (text.size() > kPatternLineBytes) return false;
  return std::regex_match(text, std::regex(pattern, std::regex::ECMAScript));
}

}  // namespace posixrt::check
