// Expected records and fault cases (formats: tests/README.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "error.h"

namespace posixrt::check {

// One expected line of a stream.
struct ExpectedLine {
  enum Kind { exact, regex } kind = exact;
  std::string text;
  bool newline = true;  // false: marked "\ no newline", the stream ends without one
  int source_line = 0;
};

struct ExpectedRecord {
  std::string file;  // where it was read from, for messages
  std::optional<std::string> reason;
  // Exactly one of these says how the program ended.
  std::optional<int> exit_status;
  std::string signal;   // "signal: NAME": died by that signal
  std::string stopped;  // "stopped: NAME": stopped by that signal (and then killed)
  std::vector<ExpectedLine> out, err;
};

struct FaultCase {
  std::string file;
  int line = 0;  // of its "case:" line
  std::string id;
  std::string faults;
  std::vector<std::string> libcs;    // empty: every C library
  std::vector<std::string> targets;  // empty: every target
  ExpectedRecord expected;

  bool applies_to(const std::string& target, const std::string& libc) const;
};

// Parses the text of a record read from file. Errors: "file:line: what".
Expected<ExpectedRecord> parse_expected(const std::string& text, const std::string& file);

// Parses a .cases file: any number of cases, each from its "case:" line.
// Errors: "file:line: what".
Expected<std::vector<FaultCase>> parse_cases(const std::string& text, const std::string& file);

}  // namespace posixrt::check
