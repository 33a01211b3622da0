#include "pattern.h"

#include <regex.h>

namespace posixrt::check {

namespace {

// A compiled pattern anchored at both ends, freed on every path.
struct Compiled {
  regex_t re{};
  int code = REG_BADPAT;
  explicit Compiled(const std::string& pattern) {
    code = regcomp(&re, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB);
  }
  ~Compiled() {
    if (code == 0) regfree(&re);
  }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
};

bool has_back_reference(const std::string& pattern) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '\\') continue;
    if (pattern[i + 1] >= '1' && pattern[i + 1] <= '9') return true;
    ++i;  // an escaped backslash does not start a back-reference
  }
  return false;
}

}  // namespace

Status check_pattern(const std::string& pattern) {
  if (pattern.size() > kPatternBytes)
    return fail("longer than the limit of " + std::to_string(kPatternBytes) + " bytes");
  if (pattern.find('\0') != std::string::npos) return fail("a NUL byte in the pattern");
  if (has_back_reference(pattern)) return fail("a back-reference (\\1 to \\9) is not accepted");
  Compiled c(pattern);
  if (c.code != 0) {
    char why[256];
    regerror(c.code, &c.re, why, sizeof why);
    return fail(why);
  }
  return {};
}

bool pattern_matches(const std::string& pattern, const std::string& text) {
  if (text.size() > kPatternLineBytes || text.find('\0') != std::string::npos) return false;
  Compiled c(pattern);
  return c.code == 0 && regexec(&c.re, text.c_str(), 0, nullptr, 0) == 0;
}

}  // namespace posixrt::check
