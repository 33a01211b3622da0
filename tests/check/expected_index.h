// The expected records of tests/expected, indexed by test id, and which of a
// test's records holds for a target: its own (<a-v>.<target>.rec), else its C
// library's (<a-v>.<libc>.rec), else the common one (<a-v>.rec).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "expected.h"
#include "verdict.h"

namespace posixrt::check {

// "4-58.rec" -> {"4-58", ""}; "4-58.musl.rec" -> {"4-58", "musl"}.
struct ExpectedFileName {
  std::string program;
  std::string qualifier;  // a target or C library; empty: the common record
};
std::optional<ExpectedFileName> parse_expected_name(const std::string& file_name);

struct ExpectedFiles {
  std::string base;                        // <a-v>.rec
  std::map<std::string, std::string> per;  // target or libc -> <a-v>.<x>.rec
};

struct ExpectedIndex {
  std::map<std::string, ExpectedRecord> records;  // by path
  std::map<std::string, ExpectedFiles> files;       // by test id
  std::set<std::string> broken;                   // ids with a malformed record
  std::vector<std::string> malformed;             // one line per malformed file, as found

  // The path of the record that holds for the target; "" when none does.
  std::string lookup(const std::string& id, const std::string& target,
                     const std::string& libc) const;
};

// Reads every record under dir (tests/expected) of the ids wanted; shown
// turns a path into the form messages give it.
ExpectedIndex load_expected(const std::string& dir,
                            const std::function<bool(const std::string&)>& wanted,
                            const std::function<std::string(const std::string&)>& shown);

// The verdict the runner gives a program that ends as the record says.
Verdict expected_verdict(const ExpectedRecord&);

}  // namespace posixrt::check
