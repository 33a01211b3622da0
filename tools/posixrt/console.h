// What a person reads: a live status line on a terminal, one entry per test
// that did not pass, and a summary. Not on a terminal: plain lines, no
// control characters.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "baseline.h"
#include "record.h"

namespace posixrt {

// The entry of a test that did not pass: verdict, id, reason, the assertion,
// and the first lines of its output. Control characters from the program's
// output are shown escaped.
std::string problem_entry(const Record&, std::size_t output_lines = 5);

// Counts per verdict, per subsystem, wall time.
std::string summary_text(const RunInfo&, const std::vector<Record>&);

// Tests whose runs did not all give one verdict (with --repeat).
std::vector<std::string> inconsistent_tests(const std::vector<Record>&);

// How progress is shown: a status line rewritten in place (a terminal that
// can), a plain line now and then (a serial console, TERM=dumb), or none
// (a pipe or file: only results).
enum class Progress { Live, Periodic, None };

// is_tty: whether the console is a terminal; term: $TERM (null: unset);
// tty_name: the terminal's device (serial lines look like /dev/ttyS0).
Progress progress_mode(bool is_tty, const char* term, const std::string& tty_name);

// Colour for verdicts: on a terminal only, and not with NO_COLOR set to
// anything or TERM=dumb.
bool colour_wanted(bool is_tty, const char* no_color, const char* term);

// text with its leading verdict name in the verdict's colour.
std::string coloured(const std::string& text, Verdict);

struct ConsoleStyle {
  Progress progress = Progress::None;
  bool colour = false;
  bool verbose = false;       // a line for every PASS too
  double every_seconds = 10;  // Periodic: a line at least this often...
};

// The style for out as the environment says, verbose or not.
ConsoleStyle console_style(FILE* out, bool verbose);

class Console {
 public:
  Console(FILE* out, ConsoleStyle, std::size_t total);
  // A live status line on a terminal, none elsewhere; no colour.
  Console(FILE* out, bool terminal, std::size_t total)
      : Console(out, ConsoleStyle{terminal ? Progress::Live : Progress::None, false, false, 10},
                total) {}
  void started(const std::string& id);
  void finished(const Record&);
  void print(const std::string& text);  // clears the status line first
 private:
  void redraw();
  void periodic();
  FILE* out_;
  ConsoleStyle style_;
  std::size_t total_, done_ = 0;
  std::size_t next_step_ = 0;  // Periodic: done_ that prints the next line...
  double last_line_ = 0;       // ...or, seconds since the start, the last one printed
  std::multiset<std::string> running_;
  bool status_shown_ = false;
};

}  // namespace posixrt
