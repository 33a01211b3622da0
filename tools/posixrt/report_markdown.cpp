#include "report_markdown.h"

#include <cstdio>

namespace posixrt {

namespace {

// A table cell: one line, and no '|' to end it early.
std::string md_cell(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '|') o += "\\|";
    else if (c == '\n' || c == '\r') o += ' ';
    else o += c;
  }
  return o;
}

}  // namespace

std::string matrix_markdown(const Matrix& m, std::size_t max_rows) {
  std::string o = "## posixrt: " + std::to_string(m.rows.size()) + " tests on " +
                  std::to_string(m.targets.size()) + " targets\n\n";
  bool any_baseline = false;
  for (const auto& t : m.targets) any_baseline = any_baseline || !t.baseline.empty();
  o += "| target | libc | PASS | FAIL | UNRESOLVED | UNSUPPORTED | NOTRUN |";
  o += any_baseline ? " not as baseline |\n" : "\n";
  o += "|---|---|--:|--:|--:|--:|--:|";
  o += any_baseline ? "--:|\n" : "\n";
  for (std::size_t t = 0; t < m.targets.size(); ++t) {
    TargetCounts n = count_target(m, t);
    o += "| " + md_cell(m.targets[t].name) + " | " + md_cell(m.targets[t].libc) + " |";
    for (int v : n.verdicts) o.append(" ").append(std::to_string(v)).append(" |");
    if (any_baseline)
      o.append(" ")
          .append(m.targets[t].baseline.empty() ? std::string("-") : std::to_string(n.unexpected))
          .append(" |");
    o += "\n";
  }
  std::vector<const MatrixRow*> differing;
  for (const auto& row : m.rows)
    if (row.differs()) differing.push_back(&row);
  o += "\n";
  o += std::to_string(differing.size()) + " of " + std::to_string(m.rows.size()) +
       " tests differ between targets";
  if (differing.empty()) {
    o += ".\n";
  } else {
    o += " (**bold**: not as the target's baseline):\n\n| test |";
    for (const auto& t : m.targets) o.append(" ").append(md_cell(t.name)).append(" |");
    o += "\n|---|";
    for (std::size_t t = 0; t < m.targets.size(); ++t) o += "---|";
    o += "\n";
    for (std::size_t i = 0; i < differing.size() && i < max_rows; ++i) {
      const MatrixRow& row = *differing[i];
      o += "| `" + md_cell(row.id) + "` |";
      for (const Cell& c : row.cells) {
        std::string v = c.present ? verdict_name(c.record.verdict) : "-";
        o.append(" ").append(c.unexpected() ? "**" + v + "**" : v).append(" |");
      }
      o += "\n";
    }
    if (differing.size() > max_rows)
      o += "\n… and " + std::to_string(differing.size() - max_rows) +
           " more; the HTML report has them all.\n";
  }
  Longest l = longest_test(m);
  char line[256];
  snprintf(line, sizeof line,
           "\nWall time %.1f s; longest single test %.1f s (`%s` on %s); ratio %.2f.\n", m.seconds,
           l.seconds, md_cell(l.id).c_str(), md_cell(l.target).c_str(),
           l.seconds > 0 ? m.seconds / l.seconds : 0.0);
  o += line;
  return o;
}

}  // namespace posixrt
