// Expected verdicts of a target: "<test id> <VERDICT>" lines, '#' comments.
// A test the baseline does not name is expected to PASS. A comment on a
// test's own line is the reason for its verdict.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "error.h"
#include "record.h"

namespace posixrt {

struct Baseline {
  std::map<std::string, Verdict> expected;
  std::map<std::string, std::string> reasons;  // trimmed; only tests that have one
  Verdict expect(const std::string& id) const;
};

// Parses a baseline; known is every test id of the tree. Error: the file,
// the line and what is accepted, "NAME:3: 'PAS' is not a verdict (PASS, ...)".
Expected<Baseline> parse_baseline(const std::string& text, const std::string& name,
                                  const std::vector<std::string>& known);
// Reads and parses the baseline at path; "PATH: cannot be read" if it cannot.
Expected<Baseline> read_baseline(const std::string& path, const std::vector<std::string>& known);

struct Difference {
  std::string id;
  Verdict expected, got;
};

// Records whose verdict differs from the baseline (tests not run are not
// differences: an interrupted run fails by its own exit status).
std::vector<Difference> differences(const Baseline&, const std::vector<Record>&);

// One line (no newline) for a difference: "newly passing: ID expected X, got
// PASS" when it now passes, "newly failing: ID expected PASS, got Y" when it
// was expected to pass, otherwise "changed: ID expected X, got Y".
std::string difference_line(const Difference&);

}  // namespace posixrt
