#include "reports.h"
#include "spawn.h"

#include <cstdio>

namespace posixrt {

// A TAP description may not carry an unescaped '#' (it starts a directive)
// or a line break.
static std::string tap_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '#' || c == '\\') out += '\\';
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return out;
}

// A YAML double-quoted scalar.
static std::string yaml_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string tap_header(std::size_t planned) {
  return "TAP version 14\n1.." + std::to_string(planned) + "\n";
}

std::string tap_point(std::size_t number, const Record& r) {
  bool ok = r.verdict == Verdict::Pass || r.verdict == Verdict::Unsupported ||
            r.verdict == Verdict::NotRun;
  std::string name = r.id + (r.run > 1 ? " run " + std::to_string(r.run) : "");
  std::string line = std::string(ok ? "ok " : "not ok ") + std::to_string(number) + " - " +
                     tap_escape(name);
  if (r.verdict == Verdict::Unsupported || r.verdict == Verdict::NotRun)
    line += " # SKIP " + tap_escape(std::string(verdict_name(r.verdict)) +
                                    (r.reason.empty() ? "" : ": " + r.reason));
  line += "\n";
  if (r.verdict == Verdict::Pass && r.leaks.empty()) return line;
  char secs[32];
  snprintf(secs, sizeof secs, "%.3f", r.seconds);
  line += "  ---\n";
  line += "  verdict: " + std::string(verdict_name(r.verdict)) + "\n";
  line += "  assertion: " + yaml_string(r.assertion) + "\n";
  if (!r.reason.empty()) line += "  reason: " + yaml_string(r.reason) + "\n";
  line += "  ended: " + yaml_string(how_it_ended(r)) + "\n";
  line += "  seconds: " + std::string(secs) + "\n";
  if (!r.out.empty()) line += "  stdout: " + yaml_string(r.out.substr(0, 2000)) + "\n";
  if (!r.err.empty()) line += "  stderr: " + yaml_string(r.err.substr(0, 2000)) + "\n";
  if (!r.leaks.empty()) {
    line += "  leaks:\n";
    for (const auto& q : r.leaks) line += "    - " + yaml_string(q) + "\n";
  }
  line += "  ...\n";
  return line;
}

std::string tap_bail_out(const RunInfo& info) {
  return "Bail out! interrupted by " + signal_name(info.interrupt_signal) + "\n";
}

}  // namespace posixrt
