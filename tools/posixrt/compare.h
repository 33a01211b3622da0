// Two runs side by side: the tests whose verdict differs.
#pragma once

#include <string>

#include "error.h"

namespace posixrt {

struct Comparison {
  std::string table;   // readable, ends with a line counting the differences
  int differing = 0;
};

// a_text, b_text: JSON reports; a_name, b_name: where they came from. Error:
// a report that is not one, "NAME: not a JSON report: ...".
Expected<Comparison> compare_reports(const std::string& a_text, const std::string& a_name,
                                     const std::string& b_text, const std::string& b_name);

}  // namespace posixrt
