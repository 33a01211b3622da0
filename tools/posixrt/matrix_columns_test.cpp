/*
 * Tests release comparison, column ordering and header grouping on small hand-made columns. Each
 * version case is checked in both directions. The ordering test lists mixed libraries, numeric
 * releases, ABIs and booted columns in their run order. The last test uses columns that have no
 * release or ABI, plus an empty list.
 */
#include "matrix_columns.h"

#include <gtest/gtest.h>

#include "matrix_column_fixture.h"

namespace posixrt {
namespace {

TEST(MatrixColumns, ReleasesCompareByTheirNumbers) {
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"1.2.3", "1.2.5", -1}, {"1.2.10", "1.2.5", 1}, {"2.41", "2.36", 1}, {"1.2.3", "1.2.3", 0},
      {"", "1.2", -1},        {"1.2", "1.2.1", -1},   {"1.02", "1.2", 0},  {"2.36", "2.36a", -1},
  };
  for (const auto& c : cases) {
    int got = compare_versions(c.a, c.b);
    // Only the sign of compare_versions is specified, so it is reduced to -1, 0 or 1 before the
    // comparison.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, which catches a comparison that favours one side.
    EXPECT_EQ((compare_versions(c.b, c.a) > 0) - (compare_versions(c.b, c.a) < 0), -c.sign)
        << c.b << " vs " << c.a;
  }
}

// Columns as the table runs them, shown by library, release, ABI, booted
// last; the header groups follow the shown order.
TEST(MatrixColumns, OrderedByLibraryReleaseAbiAndBootedLast) {
  std::vector<MatrixTarget> targets = {
      column("host", "glibc", "2.36", "amd64"),
      column("host-musl", "musl", "1.2.3", "amd64"),
      column("arm-musl-linux", "musl", "1.2.3", "armhf", true),
      column("arm-musl", "musl", "1.2.3", "armhf"),
      column("i386-glibc", "glibc", "2.36", "i386"),
      column("host-musl-1.2.10", "musl", "1.2.10", "amd64"),
      column("arm-musl-1.2.5", "musl", "1.2.5", "armhf"),
      column("host-glibc-2.41", "glibc", "2.41", "amd64"),
      column("arm-musl-linux-rt", "musl", "1.2.3", "armhf", true),
  };
  std::vector<std::size_t> order = column_order(targets);
  std::vector<std::string> names;
  for (std::size_t t : order) names.push_back(targets[t].name);
  // Traced: glibc sorts before musl; glibc 2.36 amd64 then i386, then 2.41; musl 1.2.3 amd64, then
  // armhf unbooted, then the two booted armhf columns in run order; then 1.2.5 before 1.2.10,
  // ordered by number rather than text.
  EXPECT_EQ(names, (std::vector<std::string>{"host", "i386-glibc", "host-glibc-2.41", "host-musl",
                                             "arm-musl", "arm-musl-linux", "arm-musl-linux-rt",
                                             "arm-musl-1.2.5", "host-musl-1.2.10"}));
  std::vector<std::pair<std::string, std::size_t>> groups;
  for (const ColumnGroup& g : column_groups(targets, order)) groups.push_back({g.label, g.columns});
  // The four musl 1.2.3 columns span two ABIs and a booted flag but still form one group, because
  // only library and release split groups.
  EXPECT_EQ(groups, (std::vector<std::pair<std::string, std::size_t>>{{"glibc 2.36", 2},
                                                                      {"glibc 2.41", 1},
                                                                      {"musl 1.2.3", 4},
                                                                      {"musl 1.2.5", 1},
                                                                      {"musl 1.2.10", 1}}));
}

// Columns of an older matrix know only their library: grouped by it, and
// otherwise shown as they ran.
TEST(MatrixColumns, WithoutFactsTheLibraryAloneGroups) {
  std::vector<MatrixTarget> targets = {column("host", "glibc", "", ""),
                                       column("arm-musl", "musl", "", ""),
                                       column("i386-glibc", "glibc", "", "")};
  std::vector<std::size_t> order = column_order(targets);
  // With empty releases and ABIs, only the library sorts, and the two glibc columns keep their run
  // order, 0 then 2.
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 2, 1}));
  std::vector<ColumnGroup> groups = column_groups(targets, order);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].label, "glibc");
  EXPECT_EQ(groups[0].columns, 2u);
  EXPECT_EQ(groups[1].label, "musl");
  // No columns give no groups.
  EXPECT_TRUE(column_groups({}, {}).empty());
}

}  // namespace
}  // namespace posixrt
