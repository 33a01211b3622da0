/*
 * Parses a tab-separated table of targets, one row per line, into TargetRow values, rejecting the
 * whole text at the first bad line with a "path:line: " message. Blank lines and lines starting
 * with '#' are skipped; every other line must have exactly the kTargetColumns columns, none empty
 * or with blanks at its ends. "-" stands for none in most columns and becomes an empty string,
 * while the name and checks columns are validated and the packages column is split at spaces. The
 * number of rows and the length of each line are capped by kTargetRows and kTargetLineBytes.
 */
#include "target_table.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "files.h"

namespace posixrt {
namespace {

constexpr std::size_t kColumnCount = std::size(kTargetColumns);

// Empty pieces are kept: "a\t\tb" gives three parts, "" gives one empty part, and a trailing
// separator adds an empty last part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string none_as_empty(std::string_view column) {
  return column == "-" ? std::string() : std::string(column);
}

// "arm-musl" and "x86.64" pass, while "-arm", ".x" and "Arm" fail.
bool valid_name(std::string_view name) {
  if (name.empty() || name.front() == '-' || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string column_list() {
  std::string list;
  for (const char* column : kTargetColumns) {
    if (!list.empty()) list += ' ';
    list += column;
  }
  return list;
}

}  // namespace

Expected<std::vector<TargetRow>> parse_target_table(const std::string& text,
                                                    const std::string& path) {
  std::vector<TargetRow> rows;
  std::vector<std::string_view> lines = split(text, '\n');
  // A final newline ends the last line rather than starting an empty one.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // i + 1 is the line's number in the file, skipped lines included.
    std::string where = path + ":" + std::to_string(i + 1) + ": ";
    if (line.empty() || line.front() == '#') continue;
    // A lone "\r" line is not empty and fails here; a '#' line ending in '\r' is skipped before
    // this check.
    if (line.back() == '\r')
      return fail(where + "ends in a carriage return; lines end in \\n alone");
    if (line.size() > kTargetLineBytes)
      return fail(where + "longer than the limit of " + std::to_string(kTargetLineBytes) +
                  " bytes");
    // Checked before the row is parsed, so the error points at the first line past the limit.
    if (rows.size() == kTargetRows)
      return fail(where + "more than the limit of " + std::to_string(kTargetRows) + " targets");
    std::vector<std::string_view> columns = split(line, '\t');
    if (columns.size() != kColumnCount) {
      return fail(where + std::to_string(columns.size()) + " tab-separated columns, expected " +
                  std::to_string(kColumnCount) + " (" + column_list() + ")");
    }
    for (std::size_t c = 0; c < kColumnCount; ++c) {
      std::string_view column = columns[c];
      // Empty columns are refused, so a column meaning none must hold "-".
      if (column.empty() || column.front() == ' ' || column.back() == ' ') {
        return fail(where + "column " + kTargetColumns[c] +
                    " is empty or has blanks at its ends; write \"-\" for none");
      }
    }
    if (!valid_name(columns[0])) {
      return fail(where + "target name '" + std::string(columns[0]) +
                  "' is not made of a-z, 0-9, '-' and '.' (neither first)");
    }
    // Searches only the rows accepted so far, so the second occurrence of a name is the one
    // reported.
    if (find_target_row(rows, std::string(columns[0]))) {
      return fail(where + "target '" + std::string(columns[0]) + "' is already in the table");
    }
    TargetRow row;
    row.name = std::string(columns[0]);
    row.libc = none_as_empty(columns[1]);
    row.version = none_as_empty(columns[2]);
    row.arch = none_as_empty(columns[3]);
    row.abi = none_as_empty(columns[4]);
    row.cc = none_as_empty(columns[5]);
    row.flags = none_as_empty(columns[6]);
    row.sysroot = none_as_empty(columns[7]);
    row.launcher = none_as_empty(columns[8]);
    row.runner_cxx = none_as_empty(columns[9]);
    // Doubled spaces leave empty pieces, which are skipped: "a  b" gives the two packages a and b.
    if (columns[10] != "-") {
      for (std::string_view package : split(columns[10], ' ')) {
        if (!package.empty()) row.packages.emplace_back(package);
      }
    }
    row.kernel = none_as_empty(columns[11]);
    // This column has no "-" form; only all and links are accepted.
    if (columns[12] != "all" && columns[12] != "links") {
      return fail(where + "column checks is '" + std::string(columns[12]) +
                  "'; expected all or links");
    }
    row.checks = std::string(columns[12]);
    rows.push_back(std::move(row));
  }
  // A text holding only comments and blank lines is an error.
  if (rows.empty()) return fail(path + ": no target rows (" + column_list() + ")");
  return rows;
}

Expected<std::vector<TargetRow>> read_target_table(const std::string& path) {
  Expected<std::string> text = read_file(path);
  // read_file's message is passed on as it is.
  if (!text) return fail(text.error());
  return parse_target_table(*text, path);
}

const TargetRow* find_target_row(const std::vector<TargetRow>& rows, const std::string& name) {
  for (const TargetRow& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::string target_names(const std::vector<TargetRow>& rows, const std::string& separator) {
  std::string names;
  for (const TargetRow& row : rows) {
    if (!names.empty()) names += separator;
    names += row.name;
  }
  return names;
}

}  // namespace posixrt
