/*
 * Renders a run as one JUnit XML document: a single testsuite named after the target, and one
 * testcase per record with a failure, error or skipped child chosen by verdict. Each interpolated
 * value except the counts and times passes through xml_text. xml_text first makes the input valid
 * UTF-8, then escapes markup and replaces what XML 1.0 cannot carry. The same counts string goes
 * on both testsuites and testsuite.
 */
#include "report_junit.h"

#include <cstdio>

#include "json.h"

namespace posixrt {

// Text fit for XML 1.0: valid UTF-8, without the control characters XML
// cannot carry even escaped, and with markup characters escaped.
static std::string xml_text(const std::string& raw) {
  std::string s = valid_utf8(raw);
  std::string out;
  out.reserve(s.size());
  // i advances by the byte length code_point_at reports, so a multibyte sequence is copied or
  // replaced whole.
  for (std::size_t i = 0, len = 1; i < s.size(); i += len) {
    unsigned cp = code_point_at(s, i, &len);
    if (len > 1) {
      // Well-formed UTF-8 that XML refuses, U+FFFE and U+FFFF (the surrogates
      // never get past valid_utf8), or discourages, the C1 controls: shown as
      // their escapes.
      if (cp == 0xfffe || cp == 0xffff || (cp >= 0x80 && cp <= 0x9f)) {
        char buf[12];
        snprintf(buf, sizeof buf, "\\u%04x", cp);
        out += buf;
      } else {
        out.append(s, i, len);
      }
      continue;
    }
    // Reached only for single-byte code points, which are ASCII.
    unsigned char c = static_cast<unsigned char>(cp);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Other C0 controls are not allowed in XML 1.0 even as character references, so they are
        // written as visible text: byte 0x07 becomes \x07. Tab and newline pass as they are.
        if (c < 0x20 && c != '\n' && c != '\t' && c != '\r') {
          char buf[8];
          snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else if (c == '\r') {
          // A carriage return is kept as a character reference because XML parsers normalize a
          // literal one away.
          out += "&#13;";
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

static std::string seconds(double s) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.3f", s);
  return buf;
}

std::string junit_report(const RunInfo& info, const std::vector<Record>& records) {
  // A record adds to at most one of the three totals; Pass and any other verdict count only in
  // tests.
  std::size_t failures = 0, errors = 0, skipped = 0;
  for (const auto& r : records) {
    if (r.verdict == Verdict::Fail) ++failures;
    if (r.verdict == Verdict::Unresolved) ++errors;
    if (r.verdict == Verdict::Unsupported || r.verdict == Verdict::NotRun) ++skipped;
  }
  std::string counts = " tests=\"" + std::to_string(records.size()) + "\" failures=\"" +
                       std::to_string(failures) + "\" errors=\"" + std::to_string(errors) +
                       "\" skipped=\"" + std::to_string(skipped) + "\" time=\"" +
                       seconds(info.seconds) + "\"";
  std::string o = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  o += "<testsuites name=\"posixrt\"" + counts + ">\n";
  // JUnit timestamps carry no zone designator.
  std::string stamp = info.started;
  // Only a trailing Z is removed; any other suffix stays.
  if (!stamp.empty() && stamp.back() == 'Z') stamp.pop_back();
  o += "  <testsuite name=\"posixrt." + xml_text(info.target) + "\"" + counts + " timestamp=\"" +
       xml_text(stamp) + "\" hostname=\"" + xml_text(info.host) + "\">\n";
  o += "    <properties>\n";
  o += "      <property name=\"target\" value=\"" + xml_text(info.target) + "\"/>\n";
  o += "      <property name=\"libc\" value=\"" + xml_text(info.libc) + "\"/>\n";
  if (info.interrupt_signal)
    o += "      <property name=\"interrupted\" value=\"yes\"/>\n";
  o += "    </properties>\n";
  for (const auto& r : records) {
    // Repeated runs get a suffix so that names stay distinct: run 2 of sigaction/1-1 is
    // "sigaction/1-1 (run 2)". Run 1 gets no suffix.
    std::string name = r.id + (r.run > 1 ? " (run " + std::to_string(r.run) + ")" : "");
    o += "    <testcase name=\"" + xml_text(name) + "\" classname=\"" + xml_text(info.target) +
         "." + xml_text(r.interface) + "\" time=\"" + seconds(r.seconds) + "\">\n";
    // Every testcase carries what it asserts, whatever its outcome.
    o += "      <properties>\n        <property name=\"assertion\" value=\"" + xml_text(r.assertion) +
         "\"/>\n      </properties>\n";
    // Falls back to the verdict name when no reason was recorded.
    std::string message = r.reason.empty() ? std::string(verdict_name(r.verdict)) : r.reason;
    // The body is built raw and escaped only where it is inserted.
    std::string body = r.assertion + "\n" + how_it_ended(r);
    for (const auto& q : r.leaks) body += "\nleft message queue " + q + " behind (removed)";
    if (r.verdict == Verdict::Fail)
      o += "      <failure message=\"" + xml_text(message) + "\" type=\"FAIL\">" + xml_text(body) +
           "</failure>\n";
    else if (r.verdict == Verdict::Unresolved)
      o += "      <error message=\"" + xml_text(message) + "\" type=\"UNRESOLVED\">" +
           xml_text(body) + "</error>\n";
    else if (r.verdict == Verdict::Unsupported || r.verdict == Verdict::NotRun)
      o += "      <skipped message=\"" + xml_text(std::string(verdict_name(r.verdict)) + ": " + message) +
           "\">" + xml_text(body) + "</skipped>\n";
    // Empty output emits no element at all.
    if (!r.out.empty()) o += "      <system-out>" + xml_text(r.out) + "</system-out>\n";
    if (!r.err.empty()) o += "      <system-err>" + xml_text(r.err) + "</system-err>\n";
    o += "    </testcase>\n";
  }
  o += "  </testsuite>\n</testsuites>\n";
  return o;
}

}  // namespace posixrt
