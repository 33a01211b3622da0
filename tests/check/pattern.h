// The patterns of "~ " lines in expected records (ECMAScript regular
// expressions, matched against a whole line). The one file that knows the
// regular expression library, which is slow to compile.
#pragma once

#include <string>

#include "error.h"

namespace posixrt::check {

// Whether pattern is a valid expression; if not, the library's reason.
Status check_pattern(const std::string& pattern);

// Whether the whole of text matches pattern (a valid one).
bool pattern_matches(const std::string& pattern, const std::string& text);

}  // namespace posixrt::check
