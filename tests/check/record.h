// Expected records and fault cases (formats: tests/README.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace posixrt::check {

// One expected line of a stream.
struct ExpectedLine {
  enum Kind { exact, regex } kind = exact;
  std::string text;
  bool newline = true;  // false: marked "\ no newline", the stream ends without one
  int source_line = 0;
};

struct Record {
  std::string file;  // where it was read from, for messages
  std::optional<std::string> reason;
  // Exactly one of these says how the program ended.
  std::optional<int> exit_status;
  std::string signal;   // "signal: NAME": died by that signal
  std::string stopped;  // "stopped: NAME": stopped by that signal (and then killed)
  std::vector<ExpectedLine> out, err;
};

struct Case {
  std::string file;
  int line = 0;  // of its "case:" line
  std::string id;
  std::string faults;
  std::vector<std::string> libcs;    // empty: every C library
  std::vector<std::string> targets;  // empty: every target
  Record expected;

  bool applies_to(const std::string& target, const std::string& libc) const;
};

// A failure to read a record or a case file: "file:line: what".
struct FormatError {
  std::string message;
};

// Parses the text of a record read from file.
std::optional<Record> parse_record(const std::string& text, const std::string& file,
                                   FormatError& error);

// Parses a .cases file: any number of cases, each from its "case:" line.
std::optional<std::vector<Case>> parse_cases(const std::string& text, const std::string& file,
                                             FormatError& error);

}  // namespace posixrt::check
