/*
 * Renders the plain-text summary the matrix command prints. It gives a headline with test, target
 * and run counts, a table of verdict counts per target, and the number of rows that differ. It
 * then lists one line for each cell that is not as its baseline, and finally the longest test with
 * the ratio of wall time to it. All counts come from count_target and longest_test, so this text
 * agrees with the other renderings that use them.
 */
#include "matrix_summary.h"

#include <algorithm>
#include <cstdio>

namespace posixrt {

std::string matrix_summary_text(const Matrix& m) {
  // width starts at 6, the length of "target", and grows to the longest target name so that the
  // first column lines up.
  std::size_t runs = 0, width = 6;
  for (std::size_t t = 0; t < m.targets.size(); ++t) {
    runs += count_target(m, t).runs;
    width = std::max(width, m.targets[t].name.size());
  }
  char line[256];
  std::string o;
  snprintf(line, sizeof line, "matrix: %zu tests on %zu targets, %zu runs in %.2f s\n", m.rows.size(),
           m.targets.size(), runs, m.seconds);
  o += line;
  snprintf(line, sizeof line, "  %-*s %-6s %5s %5s %10s %11s %6s %8s %9s\n", static_cast<int>(width),
           "target", "libc", "PASS", "FAIL", "UNRESOLVED", "UNSUPPORTED", "NOTRUN", "seconds",
           "unexpected");
  o += line;
  for (std::size_t t = 0; t < m.targets.size(); ++t) {
    TargetCounts n = count_target(m, t);
    // "-" for a target with no baseline, where an unexpected count would mean nothing.
    std::string unexpected = m.targets[t].baseline.empty() ? "-" : std::to_string(n.unexpected);
    // verdicts[0] to verdicts[4] fill the PASS, FAIL, UNRESOLVED, UNSUPPORTED and NOTRUN columns
    // in the header's order.
    snprintf(line, sizeof line, "  %-*s %-6s %5d %5d %10d %11d %6d %8.2f %9s\n",
             static_cast<int>(width), m.targets[t].name.c_str(), m.targets[t].libc.c_str(),
             n.verdicts[0], n.verdicts[1], n.verdicts[2], n.verdicts[3], n.verdicts[4],
             m.targets[t].seconds, unexpected.c_str());
    o += line;
  }
  int differing = 0;
  // differs() is a bool, so each differing row adds 1.
  for (const auto& row : m.rows) differing += row.differs();
  o += std::to_string(differing) + " of " + std::to_string(m.rows.size()) +
       " tests differ between targets\n";
  for (const auto& row : m.rows)
    for (std::size_t t = 0; t < row.cells.size(); ++t) {
      const Cell& c = row.cells[t];
      if (!c.unexpected()) continue;
      o += "not as the baseline: " + m.targets[t].name + " " + row.id + " expected " +
           verdict_name(c.expected) + ", got " + verdict_name(c.record.verdict) +
           (c.record.reason.empty() ? "" : " (" + c.record.reason + ")") + "\n";
    }
  Longest l = longest_test(m);
  // When no test took any time the line is left out, which also avoids dividing by zero. For
  // example, a wall time of 10 s and a longest test of 4.25 s gives 2.35.
  if (l.seconds > 0) {
    snprintf(line, sizeof line,
             "longest single test: %.2f s (%s on %s); matrix wall time / longest test = %.2f\n",
             l.seconds, l.id.c_str(), l.target.c_str(), m.seconds / l.seconds);
    o += line;
  }
  return o;
}

}  // namespace posixrt
