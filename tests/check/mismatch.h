// Comparing what a program did with its record.
#pragma once

#include <string>
#include <vector>

#include "expected.h"

namespace posixrt::check {

// How a program ended, as the comparison sees it.
struct Outcome {
  bool exited = false;
  int exit_status = -1;
  std::string signal;   // died by this signal ("SIGSEGV")
  std::string stopped;  // was stopped by this signal
  std::string out, err;
  std::string trouble;  // could not be run, timed out, output cut: always a mismatch
};

// Whether text matches the expected lines exactly.
bool stream_matches(const std::vector<ExpectedLine>& expected, const std::string& text);

// Every difference, each a block of readable lines ending in '\n'; empty when
// the outcome matches the record.
std::vector<std::string> mismatches(const ExpectedRecord& expected, const Outcome& actual);

// A stream's text, one line per line, with the newlines shown:
// "Test PASSED\n" or, for a last line without one, "Test PASSED" + "  (no newline)".
std::string show_text(const std::string& text);

}  // namespace posixrt::check
