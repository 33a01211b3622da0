// Two runs side by side: the tests whose verdict differs.
#pragma once

#include <string>

namespace posixrt {

struct Comparison {
  std::string table;   // readable, ends with a line counting the differences
  int differing = 0;
  std::string error;   // non-empty: a report could not be read
};

// a_text, b_text: JSON reports; a_name, b_name: where they came from.
Comparison compare_reports(const std::string& a_text, const std::string& a_name,
                           const std::string& b_text, const std::string& b_name);

}  // namespace posixrt
