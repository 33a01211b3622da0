// The patterns of "~ " lines in expected records (ECMAScript regular
// expressions, matched against a whole line). The one file that knows the
// regular expression library, which is slow to compile.
#pragma once

#include <cstddef>
#include <string>

#include "error.h"

namespace posixrt::check {

// The library matches by recursion, a few frames per character of the line:
// both the pattern and the line it is matched against are bounded, so that
// no output a program prints can exhaust the checker's stack.
inline constexpr std::size_t kPatternBytes = 1024;
inline constexpr std::size_t kPatternLineBytes = 4096;

// Whether pattern is a valid expression no longer than kPatternBytes; if not,
// why (the library's reason, or the limit).
Status check_pattern(const std::string& pattern);

// Whether the whole of text matches pattern (a valid one). A line longer
// than kPatternLineBytes matches no pattern.
bool pattern_matches(const std::string& pattern, const std::string& text);

}  // namespace posixrt::check
