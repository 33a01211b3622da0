/*
 * Turns test records into what a person reads: an entry per problem test, a summary of counts, a
 * list of tests whose repeated runs disagreed, and a Console that interleaves those entries with a
 * one-line status. Program output goes through printable first, so it cannot steer the terminal.
 * print erases the status line before writing; redraw writes it again after each start or finish.
 */
#include "console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <map>

#include "json.h"

namespace posixrt {

// At most max_bytes of a line, cut between characters, as text a terminal
// shows as it stands: invalid UTF-8 becomes U+FFFD, and controls (C0, DEL
// and C1, which some terminals obey as commands) and the noncharacters
// U+FFFE and U+FFFF are shown escaped.
static std::string printable(const std::string& line, std::size_t max_bytes) {
  // Repair, then cut, then escape. The cut falls between whole characters, but the escaped result
  // can exceed max_bytes, since one control byte becomes four characters such as \x1b.
  std::string s = utf8_prefix(valid_utf8(line), max_bytes);
  std::string out;
  for (std::size_t i = 0, len = 1; i < s.size(); i += len) {
    unsigned cp = code_point_at(s, i, &len);
    char buf[12];
    if (cp < 0x20 || cp == 0x7f) {
      snprintf(buf, sizeof buf, "\\x%02x", cp);
      out += buf;
    } else if ((cp >= 0x80 && cp <= 0x9f) || cp == 0xfffe || cp == 0xffff) {
      snprintf(buf, sizeof buf, "\\u%04x", cp);
      out += buf;
    } else {
      out.append(s, i, len);
    }
  }
  return out;
}

// Appends at most limit lines, each indented and labelled, then "..." when lines remain and a note
// when output was capped. "a\nb\n" gives two lines and no empty third; "a\nb\nc" with limit 2
// gives a, b and "...".
static void first_lines(std::string& o, const char* label, const std::string& text, bool cut,
                        std::size_t limit) {
  if (text.empty()) return;
  std::size_t start = 0, shown = 0;
  while (start < text.size() && shown < limit) {
    auto nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    o += std::string("    ") + label + "| " + printable(line, 200) + "\n";
    ++shown;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (start < text.size() && shown == limit) o += std::string("    ") + label + "| ...\n";
  if (cut) o += std::string("    ") + label + "| (cut at the output cap)\n";
}

std::string problem_entry(const Record& r, std::size_t output_lines) {
  std::string o = std::string(verdict_name(r.verdict)) + " " + r.id;
  if (r.run > 1) o += " (run " + std::to_string(r.run) + ")";
  if (!r.reason.empty()) o += ": " + r.reason;
  o += "\n    " + (r.assertion.empty() ? std::string("(not in the catalogue)") : r.assertion) + "\n";
  for (const auto& q : r.leaks) o += "    left message queue " + q + " behind (removed)\n";
  first_lines(o, "out ", r.out, r.out_truncated, output_lines);
  first_lines(o, "err ", r.err, r.err_truncated, output_lines);
  return o;
}

std::string summary_text(const RunInfo& info, const std::vector<Record>& records) {
  const Verdict order[] = {Verdict::Pass, Verdict::Fail, Verdict::Unresolved,
                           Verdict::Unsupported, Verdict::NotRun};
  std::map<Verdict, int> total;
  std::map<std::string, std::map<Verdict, int>> by_subsystem;
  std::size_t leaks = 0;
  for (const auto& r : records) {
    ++total[r.verdict];
    // Records without a subsystem are counted under "(none)", and std::map lists subsystems in
    // sorted order.
    ++by_subsystem[r.subsystem.empty() ? "(none)" : r.subsystem][r.verdict];
    leaks += r.leaks.size();
  }
  // Lists only nonzero counts, in the order above, as in "3 PASS, 1 FAIL".
  auto counts = [&](std::map<Verdict, int>& m) {
    std::string s;
    for (Verdict v : order)
      if (m[v]) s += (s.empty() ? "" : ", ") + std::to_string(m[v]) + " " + verdict_name(v);
    return s;
  };
  char secs[32];
  snprintf(secs, sizeof secs, "%.1f", info.seconds);
  std::string o = std::to_string(records.size()) + " tests on " + info.target + " (" + info.libc +
                  ") in " + secs + " s: " + counts(total) + "\n";
  for (auto& [name, m] : by_subsystem) {
    std::string label = "  " + name + ":";
    // Pads to 14 characters with at least one space, so counts line up for names of up to 10
    // characters: "  io:" gets nine spaces.
    label.resize(std::max<std::size_t>(label.size() + 1, 14), ' ');
    o += label + counts(m) + "\n";
  }
  if (leaks) o += std::to_string(leaks) + " message queue(s) left behind and removed\n";
  if (info.interrupt_signal)
    o += "interrupted by " + signal_name(info.interrupt_signal) + "; tests not run are NOTRUN\n";
  return o;
}

std::vector<std::string> inconsistent_tests(const std::vector<Record>& records) {
  std::map<std::string, std::map<Verdict, int>> seen;
  for (const auto& r : records)
    if (r.verdict != Verdict::NotRun) ++seen[r.id][r.verdict];
  std::vector<std::string> out;
  for (auto& [id, m] : seen) {
    if (m.size() < 2) continue;
    std::string s = id + ":";
    for (auto& [v, n] : m) s.append(" ").append(std::to_string(n)).append("x ").append(verdict_name(v));
    out.push_back(s);
  }
  return out;
}

Console::Console(FILE* out, bool terminal, std::size_t total)
    : out_(out), terminal_(terminal), total_(total) {}

void Console::print(const std::string& text) {
  // Carriage return and erase-to-end-of-line wipe the status line, so the text starts at column 0
  // instead of being appended to the status.
  if (terminal_ && status_shown_) fputs("\r\033[K", out_);
  status_shown_ = false;
  fputs(text.c_str(), out_);
  fflush(out_);
}

void Console::started(const std::string& id) {
  running_.insert(id);
  redraw();
}

void Console::finished(const Record& r) {
  auto it = running_.find(r.id);
  // Repeated runs of one id can be running at once, so only one entry of the multiset is erased.
  if (it != running_.end()) running_.erase(it);
  ++done_;
  if (r.verdict != Verdict::Pass || !r.leaks.empty()) print(problem_entry(r));
  redraw();
}

void Console::redraw() {
  if (!terminal_) return;
  std::size_t width = 100;
  winsize ws;
  // One column short of the terminal width, or 100 when the width cannot be read or is 20 or less.
  if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 20) width = ws.ws_col - 1;
  std::string line = "[";
  line += std::to_string(done_) + "/" + std::to_string(total_) + "] running:";
  std::size_t listed = 0;
  for (const auto& id : running_) {
    // "+N more" counts the ids not yet listed, this one included. An id is added only if it, its
    // separator and this suffix still fit, giving e.g. "[3/10] running: a/1-1, b/1-1 +2 more".
    std::string more = " +" + std::to_string(running_.size() - listed) + " more";
    if (line.size() + id.size() + 2 + more.size() > width) {
      line += more;
      break;
    }
    line += (listed ? ", " : " ") + id;
    ++listed;
  }
  if (line.size() > width) line.resize(width);
  fputs(("\r\033[K" + line).c_str(), out_);
  fflush(out_);
  status_shown_ = true;
}

}  // namespace posixrt
