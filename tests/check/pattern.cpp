#include "pattern.h"

#include <regex.h>

#include <algorithm>
#include <vector>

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

// The shapes of pattern that make the library's compiler slow or large, each
// refused with its reason:
// - copies: it copies what a bound {n,m} applies to max(n, m) times and what
//   '+' applies to twice, so bounds that nest multiply ("(a{9}){9}" is 81);
// - a repetition right after another ("a**", "a+?"): undefined for extended
//   expressions, and each one adds empty paths the compiler closes over;
// - groups nested deeper than kPatternDepth;
// - a back-reference, whose matching can take exponential time.
Status check_shape(const std::string& p) {
  const std::size_t past = kPatternExpansion + 1;
  auto times = [&](std::size_t a, std::size_t b) { return b && a > past / b ? past : a * b; };
  std::vector<std::size_t> open{0};  // the size of each open group so far
  std::size_t last = 0;              // the size of the last atom: what a bound applies to
  bool after_repetition = false;
  auto add = [&](std::size_t n) { open.back() = std::min(past, open.back() + n); };
  auto number = [&](std::size_t& i) {
    std::size_t n = 0;
    for (; i < p.size() && p[i] >= '0' && p[i] <= '9'; ++i)
      n = std::min(past, n * 10 + (p[i] - '0'));
    return n;
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    bool repetition = c == '*' || c == '+' || c == '?' || c == '{';
    if (repetition && after_repetition)
      return fail("a repetition right after another ('" + p.substr(i - 1, 2) +
                  "') is not accepted");
    after_repetition = repetition;
    std::size_t copies = 1;
    if (c == '(') {
      open.push_back(0);
      if (open.size() > kPatternDepth + 1)
        return fail("groups nested deeper than " + std::to_string(kPatternDepth));
      last = 0;
    } else if (c == ')' && open.size() > 1) {
      last = open.back();
      open.pop_back();
      add(last);
    } else if (c == '+') {
      copies = 2;
    } else if (c == '{') {
      std::size_t j = i + 1;
      std::size_t low = number(j), high = low;
      if (j < p.size() && p[j] == ',') {
        ++j;
        high = j < p.size() && p[j] >= '0' && p[j] <= '9' ? number(j) : low + 1;
      }
      copies = std::max(low, high);
      i = j;  // at the closing brace
    } else if (c == '*' || c == '?' || c == '|' || c == '^' || c == '$') {
      // No copies: a star or an option loops over or skips the one atom.
    } else {
      if (c == '\\') {
        if (i + 1 < p.size() && p[i + 1] >= '1' && p[i + 1] <= '9')
          return fail("a back-reference (\\1 to \\9) is not accepted");
        ++i;
      } else if (c == '[') {
        // A bracket expression is one atom; a ']' first in it is a member.
        std::size_t j = i + 1;
        if (j < p.size() && p[j] == '^') ++j;
        if (j < p.size() && p[j] == ']') ++j;
        while (j < p.size() && p[j] != ']') {
          bool named = p[j] == '[' && j + 1 < p.size() &&
                       (p[j + 1] == ':' || p[j + 1] == '.' || p[j + 1] == '=');
          std::size_t end = named ? p.find(std::string(1, p[j + 1]) + "]", j + 2) : j;
          j = end == std::string::npos ? p.size() : end + (named ? 2 : 1);
        }
        i = j;
      }
      last = 1;
      add(1);
    }
    if (copies > 1) {
      add(times(last, copies - 1));
      last = times(last, copies);
    }
  }
  std::size_t total = 0;
  for (std::size_t n : open) total = std::min(past, total + n);
  if (total > kPatternExpansion)
    return fail("its repetitions expand it past the limit of " + std::to_string(kPatternExpansion) +
                " copies of its parts");
  return {};
}

}  // namespace

Status check_pattern(const std::string& pattern) {
  if (pattern.size() > kPatternBytes)
    return fail("longer than the limit of " + std::to_string(kPatternBytes) + " bytes");
  if (pattern.find('\0') != std::string::npos) return fail("a NUL byte in the pattern");
  if (Status shape = check_shape(pattern); !shape) return shape;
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
