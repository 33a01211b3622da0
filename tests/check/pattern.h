// The patterns of "~ " lines in expected records: POSIX extended regular
// expressions without back-references, matched against a whole line.
#pragma once

#include <cstddef>
#include <string>

#include "error.h"

namespace posixrt::check {

// Patterns are written by hand and short; the lines they are matched against
// are a program's output. Both are bounded so that neither can make a check
// slow: check_pattern refuses the shapes that make matching or compiling
// costly (back-references, bounds whose copies multiply past
// kPatternExpansion, repetitions stacked on repetitions, groups nested past
// kPatternDepth).
inline constexpr std::size_t kPatternBytes = 1024;
inline constexpr std::size_t kPatternExpansion = 4096;
inline constexpr std::size_t kPatternDepth = 16;
inline constexpr std::size_t kPatternLineBytes = 4096;

// Whether pattern is a valid expression no longer than kPatternBytes; if not,
// why (the library's reason, or the limit).
Status check_pattern(const std::string& pattern);

// Whether the whole of text matches pattern (a valid one). A line longer
// than kPatternLineBytes, or one with a NUL byte, matches no pattern.
bool pattern_matches(const std::string& pattern, const std::string& text);

}  // namespace posixrt::check
