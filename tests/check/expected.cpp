/*
 * Parses the two text formats of expected results. A record states how a program must end and what
 * it must print; a .cases file holds fault cases, each a few keys followed by such a record.
 * RecordParser holds the record grammar over a range of lines: parse_expected gives it a whole
 * file, and parse_cases gives it each case's lines after the "case:" line, with the case keys let
 * through. Every error carries the file name and a 1-based line number counted across the whole
 * file, even inside a case.
 */
#include "expected.h"

#include <sstream>

#include "pattern.h"
#include "programs.h"

namespace posixrt::check {
namespace {

// Splits at newlines and drops a trailing carriage return, so CRLF files parse like LF ones; a
// final newline adds no empty line.
struct Lines {
  std::vector<std::string> text;
  explicit Lines(const std::string& all) {
    std::string line;
    std::istringstream in(all);
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      text.push_back(line);
    }
  }
};

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The caller must already have checked that line starts with key. Trims spaces and tabs at both
// ends: "reason:  slow \t" gives "slow", and a value of blanks only gives "".
std::string value_after(const std::string& line, const std::string& key) {
  std::string v = line.substr(key.size());
  auto b = v.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  auto e = v.find_last_not_of(" \t");
  return v.substr(b, e - b + 1);
}

// Splits at any whitespace, so "a  b" gives {"a", "b"} and a blank value gives an empty list.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Reads the record in lines [begin, end); line numbers start at first_number.
class RecordParser {
 public:
  explicit RecordParser(const std::string& file) : file_(file) {}

  const std::string& error() const { return error_; }

  bool fail(int number, const std::string& what) {
    error_ = file_ + ":" + std::to_string(number) + ": " + what;
    return false;
  }

  // Header keys come first, then "stdout:", then "stderr:", each at most once and in that order;
  // after a marker, every other line must be a stream line of the open stream. Blank and "#" lines
  // are skipped everywhere, so an expected empty line must be written "|". Exactly one of exit,
  // signal or stopped is required. On the first problem it returns false with error() set, and r
  // may be partly filled.
  bool parse(const std::vector<std::string>& lines, std::size_t begin, std::size_t end,
             int first_number, ExpectedRecord& r, bool allow_header_keys) {
    enum { header, in_out, in_err } state = header;
    bool seen_out = false, seen_err = false, seen_end = false;
    r.file = file_;
    for (std::size_t i = begin; i < end; ++i) {
      const std::string& line = lines[i];
      int number = first_number + static_cast<int>(i - begin);
      if (starts_with(line, "#") || blank(line)) continue;
      if (line == "stdout:") {
        if (seen_out) return fail(number, "a second 'stdout:'");
        if (seen_err) return fail(number, "'stdout:' must come before 'stderr:'");
        seen_out = true;
        state = in_out;
        continue;
      }
      if (line == "stderr:") {
        if (seen_err) return fail(number, "a second 'stderr:'");
        if (!seen_out) return fail(number, "'stderr:' before 'stdout:'");
        seen_err = true;
        state = in_err;
        continue;
      }
      if (state != header) {
        auto& stream = state == in_out ? r.out : r.err;
        // "|" alone expects an empty line; "| text" keeps everything after the two-character
        // prefix, further spaces included.
        if (line == "|" || starts_with(line, "| ")) {
          // A line marked as ending without a newline must be the last line of its stream.
          if (!stream.empty() && !stream.back().newline)
            return fail(number, "a line after '\\ no newline'");
          stream.push_back({ExpectedLine::exact, line.size() > 1 ? line.substr(2) : "", true,
                            number});
          continue;
        }
        if (starts_with(line, "~ ")) {
          if (!stream.empty() && !stream.back().newline)
            return fail(number, "a line after '\\ no newline'");
          std::string pattern = line.substr(2);
          // Patterns are validated while parsing, so a bad one is reported with its line instead
          // of surfacing when output is compared.
          Status valid = check_pattern(pattern);
          if (!valid)
            return fail(number, "bad regular expression '" + pattern + "': " + valid.error());
          stream.push_back({ExpectedLine::regex, pattern, true, number});
          continue;
        }
        if (line == "\\ no newline") {
          if (stream.empty() || !stream.back().newline)
            return fail(number, "'\\ no newline' must follow a line");
          stream.back().newline = false;
          continue;
        }
        return fail(number, "a stream line must start with '| ', '~ ' or be '\\ no newline': '" +
                                line + "'");
      }
      if (starts_with(line, "reason:")) {
        if (r.reason) return fail(number, "a second 'reason:'");
        std::string v = value_after(line, "reason:");
        if (v.empty()) return fail(number, "an empty 'reason:'");
        r.reason = v;
      } else if (starts_with(line, "exit:") || starts_with(line, "signal:") ||
                 starts_with(line, "stopped:")) {
        if (seen_end) return fail(number, "more than one of 'exit:', 'signal:', 'stopped:'");
        seen_end = true;
        if (starts_with(line, "exit:")) {
          std::string v = value_after(line, "exit:");
          // The size check comes before stoi, so a long digit string cannot overflow it: "0256"
          // fails on its size, "256" on the range, and "007" gives 7.
          if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos ||
              v.size() > 3 || std::stoi(v) > 255)
            return fail(number, "'exit:' needs a status from 0 to 255, not '" + v + "'");
          r.exit_status = std::stoi(v);
        } else {
          bool is_signal = starts_with(line, "signal:");
          std::string v = value_after(line, is_signal ? "signal:" : "stopped:");
          // Checks only the shape: "SIG" plus at least one more character, with no space.
          if (!starts_with(v, "SIG") || v.size() < 4 || v.find(' ') != std::string::npos)
            return fail(number, "'" + std::string(is_signal ? "signal" : "stopped") +
                                    ":' needs a signal name such as SIGSEGV, not '" + v + "'");
          (is_signal ? r.signal : r.stopped) = v;
        }
      } else if (allow_header_keys && (starts_with(line, "faults:") ||
                                       starts_with(line, "libc:") || starts_with(line, "target:"))) {
        // handled by the case parser
      } else {
        return fail(number, "unknown line '" + line + "'");
      }
    }
    // The number of the range's last line; for an empty range this falls before first_number, so
    // first_number is reported instead.
    int last = first_number + static_cast<int>(end - begin) - 1;
    if (!seen_end) return fail(last < first_number ? first_number : last,
                               "no 'exit:', 'signal:' or 'stopped:' line");
    if (!seen_out) return fail(last, "no 'stdout:' section");
    if (!seen_err) return fail(last, "no 'stderr:' section");
    return true;
  }

 private:
  std::string file_;
  std::string error_;
};

}  // namespace

bool FaultCase::applies_to(const std::string& target, const std::string& libc) const {
  auto has = [](const std::vector<std::string>& list, const std::string& v) {
    for (const auto& x : list)
      if (x == v) return true;
    return false;
  };
  // An empty list sets no restriction, so a case with neither list applies everywhere; with both
  // lists, the target and the C library must each be named.
  return (libcs.empty() || has(libcs, libc)) && (targets.empty() || has(targets, target));
}

Expected<ExpectedRecord> parse_expected(const std::string& text, const std::string& file) {
  Lines lines(text);
  ExpectedRecord r;
  RecordParser p(file);
  if (!p.parse(lines.text, 0, lines.text.size(), 1, r, false)) return fail(p.error());
  return r;
}

Expected<std::vector<FaultCase>> parse_cases(const std::string& text, const std::string& file) {
  Lines lines(text);
  std::vector<FaultCase> cases;
  std::vector<std::size_t> starts;
  // A first pass finds each "case:" line; anything other than blank and "#" lines before the first
  // one is refused.
  for (std::size_t i = 0; i < lines.text.size(); ++i) {
    const std::string& line = lines.text[i];
    if (starts_with(line, "case:")) {
      starts.push_back(i);
    } else if (starts.empty() && !blank(line) && !starts_with(line, "#")) {
      return fail(file + ":" + std::to_string(i + 1) + ": expected 'case:', not '" + line + "'");
    }
  }
  for (std::size_t k = 0; k < starts.size(); ++k) {
    std::size_t begin = starts[k];
    // A case runs up to the next "case:" line or to the end of the file.
    std::size_t end = k + 1 < starts.size() ? starts[k + 1] : lines.text.size();
    FaultCase c;
    c.file = file;
    c.line = static_cast<int>(begin) + 1;
    c.id = value_after(lines.text[begin], "case:");
    if (!is_test_id(c.id))
      return fail(file + ":" + std::to_string(c.line) + ": '" + c.id +
                  "' is not a test id (interface/assertion-variant)");
    bool have_faults = false;
    // Keys are read only up to "stdout:". A repeated "libc:" or "target:" replaces the earlier
    // list, while a repeated "faults:" is refused.
    for (std::size_t i = begin + 1; i < end; ++i) {
      const std::string& line = lines.text[i];
      auto where = file + ":" + std::to_string(i + 1) + ": ";
      if (line == "stdout:") break;  // the keys all stand before the streams
      if (starts_with(line, "faults:")) {
        if (have_faults) return fail(where + "a second 'faults:'");
        have_faults = true;
        c.faults = value_after(line, "faults:");
        if (c.faults.empty()) return fail(where + "an empty 'faults:'");
      } else if (starts_with(line, "libc:")) {
        c.libcs = words(value_after(line, "libc:"));
      } else if (starts_with(line, "target:")) {
        c.targets = words(value_after(line, "target:"));
      }
    }
    if (!have_faults)
      return fail(file + ":" + std::to_string(c.line) + ": case " + c.id + " has no 'faults:'");
    RecordParser p(file);
    // begin is the 0-based index of the "case:" line, so the first body line is numbered begin +
    // 2. The record parser rechecks the whole body and skips the keys read above.
    if (!p.parse(lines.text, begin + 1, end, static_cast<int>(begin) + 2, c.expected, true))
      return fail(p.error());
    // A case that carries a "reason:" line is refused; the message points to "libc:" and "target:"
    // instead.
    if (c.expected.reason)
      return fail(file + ":" + std::to_string(c.line) +
                  ": a case has no 'reason:' (restrict it with 'libc:' or 'target:' instead)");
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace posixrt::check
