// Two runs side by side: the tests whose verdict differs, among those both
// ran (a subset compared with a whole run differs only where both have a
// verdict; the tests only one has are counted, not compared).
#pragma once

#include <string>

#include "error.h"

namespace posixrt {

struct Comparison {
  std::string table;  // readable, ends with a line counting the differences
  int differing = 0;
  int only_a = 0, only_b = 0;  // tests in one report only
};

// a_text, b_text: JSON run reports; a_name, b_name: where they came from.
// Error: a report that is not one, "NAME: not a JSON report: ...", of
// another format, "NAME: format 'x' is not posixrt-run-1", or with a verdict
// no run gives, "NAME: test ID: 'x' is not a verdict (PASS, ...)".
Expected<Comparison> compare_reports(const std::string& a_text, const std::string& a_name,
                                     const std::string& b_text, const std::string& b_name);

}  // namespace posixrt
