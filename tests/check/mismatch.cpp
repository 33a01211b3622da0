/*
 * Compares a program's outcome with its expected record and words each difference for the report.
 * Output is split into lines that record whether they ended in a newline. An expected line matches
 * only when that flag agrees and its text is equal (exact lines) or its pattern matches (regex
 * lines). mismatches checks how the program ended, then stdout and stderr, and adds a
 * longest-common-subsequence diff for each stream that differs. visible escapes control bytes so
 * each stream line shows as one report line.
 */
#include "mismatch.h"

#include "pattern.h"

namespace posixrt::check {
namespace {

struct ActualLine {
  std::string text;
  bool newline;
};

// An empty text gives no lines, and a final newline adds no empty line: "a\n" is one line with a
// newline, and "a" is one line without.
std::vector<ActualLine> split(const std::string& text) {
  std::vector<ActualLine> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    auto nl = text.find('\n', at);
    if (nl == std::string::npos) {
      lines.push_back({text.substr(at), false});
      break;
    }
    lines.push_back({text.substr(at, nl - at), true});
    at = nl + 1;
  }
  return lines;
}

bool line_matches(const ExpectedLine& e, const ActualLine& a) {
  // A missing final newline fails the match even when the text is equal.
  if (e.newline != a.newline) return false;
  if (e.kind == ExpectedLine::exact) return e.text == a.text;
  return pattern_matches(e.text, a.text);
}

// Escapes what cannot be seen (control characters, the backslash itself) and
// shows where the line ends.
std::string visible(const std::string& text, bool newline) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      // For example, byte 0x1b becomes "\x1b": the high four bits pick "1" and the low four pick
      // "b".
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += newline ? "\\n" : "  (no newline)";
  return out;
}

std::string show_expected(const ExpectedLine& e) {
  if (e.kind == ExpectedLine::regex)
    return "~ " + e.text + (e.newline ? "\\n" : "  (no newline)");
  return "| " + visible(e.text, e.newline);
}

// A line diff (longest common subsequence; streams are short).
std::string diff(const std::vector<ExpectedLine>& expected, const std::vector<ActualLine>& actual) {
  std::size_t n = expected.size(), m = actual.size();
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  // common[i][j] is the length of the longest common subsequence of expected[i..] and actual[j..].
  // It is filled from the end so that both neighbours are ready when each entry is computed.
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      common[i][j] = line_matches(expected[i], actual[j])
                         ? common[i + 1][j + 1] + 1
                         : std::max(common[i + 1][j], common[i][j + 1]);
  std::string out;
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && line_matches(expected[i], actual[j])) {
      out += "      " + show_expected(expected[i]) + "\n";
      ++i;
      ++j;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      out += "    - " + show_expected(expected[i]) + "\n";
      ++i;
    } else {
      out += "    + | " + visible(actual[j].text, actual[j].newline) + "\n";
      ++j;
    }
  }
  return out;
}

std::string describe_end(const ExpectedRecord& r) {
  if (r.exit_status) return "exit " + std::to_string(*r.exit_status);
  if (!r.signal.empty()) return "killed by " + r.signal;
  return "stopped by " + r.stopped;
}

std::string describe_end(const Outcome& o) {
  if (o.exited) return "exit " + std::to_string(o.exit_status);
  if (!o.stopped.empty()) return "stopped by " + o.stopped;
  if (!o.signal.empty()) return "killed by " + o.signal;
  return "no exit status";
}

}  // namespace

bool stream_matches(const std::vector<ExpectedLine>& expected, const std::string& text) {
  auto actual = split(text);
  // The line counts must agree before any line is compared.
  if (actual.size() != expected.size()) return false;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (!line_matches(expected[i], actual[i])) return false;
  return true;
}

std::vector<std::string> mismatches(const ExpectedRecord& expected, const Outcome& actual) {
  std::vector<std::string> found;
  if (!actual.trouble.empty()) found.push_back("  " + actual.trouble + "\n");
  bool end_ok;
  // An expected signal requires the program to have been killed and not stopped. An expected stop
  // compares only the stop signal.
  if (expected.exit_status)
    end_ok = actual.exited && actual.exit_status == *expected.exit_status;
  else if (!expected.signal.empty())
    end_ok = !actual.exited && actual.stopped.empty() && actual.signal == expected.signal;
  else
    end_ok = !actual.exited && actual.stopped == expected.stopped;
  if (!end_ok)
    found.push_back("  status: expected " + describe_end(expected) + ", got " +
                    describe_end(actual) + "\n");
  if (!stream_matches(expected.out, actual.out))
    found.push_back("  stdout (- expected, + actual):\n" + diff(expected.out, split(actual.out)));
  if (!stream_matches(expected.err, actual.err))
    found.push_back("  stderr (- expected, + actual):\n" + diff(expected.err, split(actual.err)));
  return found;
}

std::string show_text(const std::string& text) {
  std::string out;
  for (const auto& line : split(text)) out += visible(line.text, line.newline) + "\n";
  return out;
}

}  // namespace posixrt::check
