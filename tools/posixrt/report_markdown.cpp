/*
 * Summarizes a matrix of verdicts across targets as Markdown. It writes a heading, a table of
 * verdict counts per target, a table of the tests whose verdicts differ, a list of disagreeing
 * tests per view, and a wall-time line. Both tables take their columns from column_order, so a
 * target's counts and its verdict column line up. max_rows caps both the differing-test table and
 * each view's list of ids.
 */
#include "report_markdown.h"

#include <cstdio>

#include "matrix_columns.h"
#include "matrix_views.h"
#include "spawn.h"

namespace posixrt {

namespace {

// A table cell: one line, and no '|' to end it early.
std::string md_cell(const std::string& s) {
  std::string o;
  for (char c : s) {
    // A '|' would end the cell early, so it is escaped; a newline would end the row, so it becomes
    // a space.
    if (c == '|')
      o += "\\|";
    else if (c == '\n' || c == '\r')
      o += ' ';
    else
      o += c;
  }
  return o;
}

// The tests where one dimension of the columns disagrees, a line per view
// that has columns to hold against each other; nothing when none has.
std::string views_section(const Matrix& m, std::size_t max_ids) {
  std::string o;
  for (View v : kViews) {
    if (!view_applies(m, v)) continue;
    std::vector<std::string> ids;
    for (const MatrixRow& row : m.rows)
      if (disagrees(m, row, v)) ids.push_back(row.id);
    o += std::string("- ") + view_label(v) + ": " + counted(ids.size(), "test");
    for (std::size_t i = 0; i < ids.size() && i < max_ids; ++i)
      o += (i ? ", `" : " (`") + md_cell(ids[i]) + "`";
    if (ids.size() > max_ids) o += ", …";
    // The parenthesis is closed only when one was opened.
    o += ids.empty() ? "\n" : ")\n";
  }
  // The heading is added only when at least one view wrote a line.
  return o.empty() ? o : "\nWhere one dimension of the targets disagrees:\n\n" + o;
}

}  // namespace

std::string matrix_markdown(const Matrix& m, std::size_t max_rows) {
  std::string o = "## posixrt: " + counted(m.rows.size(), "test") + " on " +
                  counted(m.targets.size(), "target") + "\n\n";
  if (m.interrupt_signal)
    o += "**Interrupted by " + signal_name(m.interrupt_signal) +
         "**: " + counted(cells_not_run(m), "run") +
         " not made (NOTRUN, not counted as differences).\n\n";
  std::vector<Verdict> shown = shown_verdicts(m);
  const std::vector<std::size_t> order = column_order(m.targets);
  bool any_baseline = false;
  // The baseline column appears if any target has a baseline; targets without one show "-" there.
  for (const auto& t : m.targets) any_baseline = any_baseline || !t.baseline.empty();
  o += "| target | libc | kernel |";
  for (Verdict v : shown) o.append(" ").append(verdict_name(v)).append(" |");
  o += any_baseline ? " not as baseline |\n" : "\n";
  o += "|---|---|---|";
  // "--:" right-aligns the numeric columns.
  for (std::size_t k = 0; k < shown.size(); ++k) o += "--:|";
  o += any_baseline ? "--:|\n" : "\n";
  for (std::size_t t : order) {
    const MatrixTarget& x = m.targets[t];
    TargetCounts n = count_target(m, t);
    std::string libc = x.version.empty() ? x.libc : x.libc + " " + x.version;
    if (!x.abi.empty()) libc += ", " + x.abi;
    o += "| " + md_cell(x.name) + " | " + md_cell(libc) + " | " + md_cell(x.kernel) +
         (x.booted ? " (booted)" : "") + " |";
    for (std::size_t k = 0; k < shown.size(); ++k)
      o.append(" ").append(std::to_string(n.verdicts[k])).append(" |");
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
  o += std::to_string(differing.size()) + " of " + counted(m.rows.size(), "test") +
       " differ between targets";
  if (differing.empty()) {
    o += ".\n";
  } else {
    o += " (**bold**: not as the target's baseline):\n\n| test |";
    for (std::size_t t : order) o.append(" ").append(md_cell(m.targets[t].name)).append(" |");
    o += "\n|---|";
    for (std::size_t t = 0; t < m.targets.size(); ++t) o += "---|";
    o += "\n";
    for (std::size_t i = 0; i < differing.size() && i < max_rows; ++i) {
      const MatrixRow& row = *differing[i];
      o += "| `" + md_cell(row.id) + "` |";
      for (std::size_t t : order) {
        const Cell& c = row.cells[t];
        // A test absent from a target shows "-"; a cell that is not as the baseline is bolded.
        std::string v = c.present ? verdict_name(c.record.verdict) : "-";
        o.append(" ").append(c.unexpected() ? "**" + v + "**" : v).append(" |");
      }
      o += "\n";
    }
    // The note counts only the rows cut from the table.
    if (differing.size() > max_rows)
      o += "\n… and " + std::to_string(differing.size() - max_rows) +
           " more; the HTML report has them all.\n";
  }
  // max_rows also caps each view's list of ids.
  o += views_section(m, max_rows);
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
