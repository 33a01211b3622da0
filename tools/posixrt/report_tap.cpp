#include "report_tap.h"

#include <cstdio>

#include "json.h"
#include "spawn.h"

namespace posixrt {

// A TAP description may not carry an unescaped '#' (it starts a directive)
// or a line break.
static std::string tap_escape(const std::string& raw) {
  std::string s = valid_utf8(raw);
  std::string out;
  for (char c : s) {
    if (c == '#' || c == '\\') out += '\\';
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return out;
}

// A YAML double-quoted scalar of at most about max_bytes of the text, cut
// between characters. Invalid UTF-8 becomes U+FFFD; what YAML does not allow
// unescaped (C0 and C1 controls, DEL, U+FFFE, U+FFFF) is escaped.
static std::string yaml_string(const std::string& raw, std::size_t max_bytes = std::string::npos) {
  std::string s = utf8_prefix(valid_utf8(raw), max_bytes);
  std::string out = "\"";
  for (std::size_t i = 0, len = 1; i < s.size(); i += len) {
    unsigned cp = code_point_at(s, i, &len);
    char buf[12];
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) {
      snprintf(buf, sizeof buf, "\\x%02x", cp);
      out += buf;
    } else if (cp == 0xfffe || cp == 0xffff) {
      snprintf(buf, sizeof buf, "\\u%04x", cp);
      out += buf;
    } else {
      out.append(s, i, len);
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
  char secs[32];
  snprintf(secs, sizeof secs, "%.3f", r.seconds);
  line += "  ---\n";
  line += "  verdict: " + std::string(verdict_name(r.verdict)) + "\n";
  line += "  assertion: " + yaml_string(r.assertion) + "\n";
  if (r.verdict == Verdict::Pass && r.leaks.empty()) {
    // A pass says what held, and no more.
    line += "  seconds: " + std::string(secs) + "\n  ...\n";
    return line;
  }
  if (!r.reason.empty()) line += "  reason: " + yaml_string(r.reason) + "\n";
  line += "  ended: " + yaml_string(how_it_ended(r)) + "\n";
  line += "  seconds: " + std::string(secs) + "\n";
  if (!r.out.empty()) line += "  stdout: " + yaml_string(r.out, 2000) + "\n";
  if (!r.err.empty()) line += "  stderr: " + yaml_string(r.err, 2000) + "\n";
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
