// Choosing tests by name: exact ids (sigaction/4-58), globs (sigaction/4-*,
// or sig* for whole interfaces), or interface directories (sigaction).
#pragma once

#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

// Whether one selector chooses id (or any path under a suite directory
// named like one, such as "sigaction/helper").
bool selector_matches(const std::string& selector, const std::string& id);

// Whether any of the selectors chooses id; no selectors choose everything.
bool selected(const std::vector<std::string>& selectors, const std::string& id);

// The known ids the selectors choose, sorted, no duplicates; no selectors
// select everything. A selector that matches nothing is an error naming it
// and the closest known ids.
Expected<std::vector<std::string>> select_tests(const std::vector<std::string>& known,
                                                const std::vector<std::string>& selectors);

// Up to `count` known ids nearest to `wanted` by edit distance; none for a
// `wanted` longer than kClosestIdBytes, which no id is close to (and whose
// distances would cost its length times every known id's).
inline constexpr std::size_t kClosestIdBytes = 256;
std::vector<std::string> closest_ids(const std::vector<std::string>& known,
                                     const std::string& wanted, std::size_t count = 3);

}  // namespace posixrt
