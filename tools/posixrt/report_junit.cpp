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
    unsigned char c = static_cast<unsigned char>(cp);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        if (c < 0x20 && c != '\n' && c != '\t' && c != '\r') {
          char buf[8];
          snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else if (c == '\r') {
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

// The first non-empty line a program wrote, standard output first.
static std::string first_output_line(const Record& r) {
  for (const std::string* stream : {&r.out, &r.err}) {
    std::size_t at = 0;
    while (at < stream->size()) {
      std::size_t end = stream->find('\n', at);
      if (end == std::string::npos) end = stream->size();
      std::string line = stream->substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") != std::string::npos) return line;
      at = end + 1;
    }
  }
  return "";
}

namespace {

enum class Outcome { Passed, Failure, Error, Skipped };

Outcome outcome_of(const Record& r, const Baseline* baseline) {
  if (r.verdict == Verdict::Pass) return Outcome::Passed;
  if (r.verdict == Verdict::Unsupported || r.verdict == Verdict::NotRun) return Outcome::Skipped;
  if (baseline && baseline->expect(r.id) == r.verdict) return Outcome::Skipped;
  return r.verdict == Verdict::Fail ? Outcome::Failure : Outcome::Error;
}

}  // namespace

std::string junit_report(const RunInfo& info, const std::vector<Record>& records,
                         const Baseline* baseline) {
  std::size_t failures = 0, errors = 0, skipped = 0;
  for (const auto& r : records) {
    Outcome o = outcome_of(r, baseline);
    failures += o == Outcome::Failure;
    errors += o == Outcome::Error;
    skipped += o == Outcome::Skipped;
  }
  std::string counts = " tests=\"" + std::to_string(records.size()) + "\" failures=\"" +
                       std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\"";
  std::string time = " time=\"" + seconds(info.seconds) + "\"";
  std::string o = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The schema has no skipped count on <testsuites>, only on <testsuite>.
  o += "<testsuites name=\"posixrt\"" + counts + time + ">\n";
  // JUnit timestamps carry no zone designator.
  std::string stamp = info.started;
  if (!stamp.empty() && stamp.back() == 'Z') stamp.pop_back();
  o += "  <testsuite name=\"posixrt." + xml_text(info.target) + "\"" + counts + " skipped=\"" +
       std::to_string(skipped) + "\"" + time + " timestamp=\"" + xml_text(stamp) +
       "\" hostname=\"" + xml_text(info.host) + "\">\n";
  o += "    <properties>\n";
  o += "      <property name=\"target\" value=\"" + xml_text(info.target) + "\"/>\n";
  o += "      <property name=\"libc\" value=\"" + xml_text(info.libc) + "\"/>\n";
  o += "      <property name=\"kernel\" value=\"" + xml_text(info.kernel) + "\"/>\n";
  if (info.interrupt_signal) o += "      <property name=\"interrupted\" value=\"yes\"/>\n";
  o += "    </properties>\n";
  for (const auto& r : records) {
    std::string name = r.id + (r.run > 1 ? " (run " + std::to_string(r.run) + ")" : "");
    o += "    <testcase name=\"" + xml_text(name) + "\" classname=\"" + xml_text(info.target) +
         "." + xml_text(r.interface) + "\" time=\"" + seconds(r.seconds) + "\">\n";
    std::string verdict = verdict_name(r.verdict);
    std::string message = r.reason.empty() ? verdict : r.reason;
    std::string first = first_output_line(r);
    if (!first.empty()) message += ": " + first;
    // What the test asserts goes with every outcome that is not a pass (the
    // schema allows no properties on a testcase).
    std::string body = r.assertion + "\n" + how_it_ended(r);
    for (const auto& q : r.leaks) body += "\nleft message queue " + q + " behind (removed)";
    Outcome out = outcome_of(r, baseline);
    if (out == Outcome::Failure) {
      o += "      <failure message=\"" + xml_text(message) + "\" type=\"" + verdict + "\">" +
           xml_text(body) + "</failure>\n";
    } else if (out == Outcome::Error) {
      o += "      <error message=\"" + xml_text(message) + "\" type=\"" + verdict + "\">" +
           xml_text(body) + "</error>\n";
    } else if (out == Outcome::Skipped && r.verdict != Verdict::Unsupported &&
               r.verdict != Verdict::NotRun) {
      auto why = baseline->reasons.find(r.id);
      std::string expected = "expected by the baseline: " + verdict + ": " + message +
                             (why == baseline->reasons.end() ? "" : " (" + why->second + ")");
      o += "      <skipped message=\"" + xml_text(expected) + "\" type=\"" + verdict + "\">" +
           xml_text(body) + "</skipped>\n";
    } else if (out == Outcome::Skipped) {
      o += "      <skipped message=\"" + xml_text(verdict + ": " + message) + "\">" +
           xml_text(body) + "</skipped>\n";
    }
    if (!r.out.empty()) o += "      <system-out>" + xml_text(r.out) + "</system-out>\n";
    if (!r.err.empty()) o += "      <system-err>" + xml_text(r.err) + "</system-err>\n";
    o += "    </testcase>\n";
  }
  o += "  </testsuite>\n</testsuites>\n";
  return o;
}

}  // namespace posixrt
