/*
 * Orders matrix columns for display and groups them under header labels. compare_versions ranks
 * release strings, treating runs of digits as numbers. column_order sorts column indexes by
 * library, release, ABI and then booted flag, using that comparison for releases. column_groups
 * walks the resulting order and starts a new group whenever the library or release changes.
 */
#include "matrix_columns.h"

#include <algorithm>
#include <cctype>

namespace posixrt {

namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int compare_versions(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      // Whole numbers: leading zeros dropped, then the longer is the larger.
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      std::size_t i_end = i, j_end = j;
      while (i_end < a.size() && digit(a[i_end])) ++i_end;
      while (j_end < b.size() && digit(b[j_end])) ++j_end;
      // For "10" against "5" the run lengths are 2 and 1, so 10 is larger without parsing; this
      // also works for runs too long for any integer.
      if (i_end - i != j_end - j) return i_end - i < j_end - j ? -1 : 1;
      if (int c = a.compare(i, i_end - i, b, j, j_end - j)) return c < 0 ? -1 : 1;
      i = i_end;
      j = j_end;
      continue;
    }
    if (a[i] != b[j])
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
    ++i;
    ++j;
  }
  // When one string is a prefix of the other, the longer one is later: "1.2" comes before "1.2.1",
  // and "" before anything.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::vector<std::size_t> column_order(const std::vector<MatrixTarget>& targets) {
  std::vector<std::size_t> order(targets.size());
  for (std::size_t t = 0; t < order.size(); ++t) order[t] = t;
  // stable_sort keeps the run order of columns that are equal in every key; the last test is true
  // only for an unbooted column before a booted one, which keeps the ordering strict.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const MatrixTarget &x = targets[a], &y = targets[b];
    if (x.libc != y.libc) return x.libc < y.libc;
    if (int c = compare_versions(x.version, y.version)) return c < 0;
    if (x.abi != y.abi) return x.abi < y.abi;
    return !x.booted && y.booted;
  });
  return order;
}

std::vector<ColumnGroup> column_groups(const std::vector<MatrixTarget>& targets,
                                       const std::vector<std::size_t>& order) {
  std::vector<ColumnGroup> groups;
  const MatrixTarget* last = nullptr;
  for (std::size_t t : order) {
    const MatrixTarget& x = targets[t];
    // Groups are built from neighbours, so a single library and release forms one group only
    // because column_order places its columns together.
    if (!last || last->libc != x.libc || last->version != x.version)
      groups.push_back({x.version.empty() ? x.libc : x.libc + " " + x.version, 0});
    ++groups.back().columns;
    last = &x;
  }
  return groups;
}

}  // namespace posixrt
