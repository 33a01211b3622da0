// Test ids as LAVA test-case names, and back. LAVA takes names of letters,
// digits, '-', '_' and '.' only; the mapping keeps an id readable and is a
// bijection between all ids and the names it produces, so that results come
// back to the test they belong to:
//   - '/' becomes '.' (sigaction/1-1 -> sigaction.1-1);
//   - letters, digits, '-' and '_' stay as they are;
//   - every other byte becomes '_' and its two upper-case hex digits
//     ('.' -> _2E, ' ' -> _20);
//   - an '_' followed by two characters of 0-9A-F would read as such an
//     escape, so that '_' alone is written _5F (x_AB -> x_5FAB).
// from_lava_name takes back exactly the names to_lava_name gives.
#pragma once

#include <string>

#include "error.h"

namespace posixrt {

std::string to_lava_name(const std::string& id);

// Error: the name and why no id maps to it.
Expected<std::string> from_lava_name(const std::string& name);

}  // namespace posixrt
