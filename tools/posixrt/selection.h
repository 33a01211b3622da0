// Choosing tests on the command line: exact ids (sigaction/4-58), globs
// (sigaction/4-*), or interface directories (sigaction).
#pragma once

#include <string>
#include <vector>

namespace posixrt {

struct Selection {
  std::vector<std::string> ids;  // sorted, no duplicates
  std::string error;             // non-empty: a selector matched nothing
};

// No selectors selects everything.
Selection select_tests(const std::vector<std::string>& known,
                       const std::vector<std::string>& selectors);

// Up to `count` known ids nearest to `wanted` by edit distance.
std::vector<std::string> closest_ids(const std::vector<std::string>& known,
                                     const std::string& wanted, std::size_t count = 3);

}  // namespace posixrt
