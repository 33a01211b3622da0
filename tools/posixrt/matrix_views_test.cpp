#include "matrix_views.h"

#include <gtest/gtest.h>

#include "matrix_column_fixture.h"

namespace posixrt {
namespace {

// The columns of the cases below, in this order.
std::vector<MatrixTarget> columns() {
  return {
      column("host", "glibc", "2.36", "amd64"),                     // 0
      column("host-glibc-2.41", "glibc", "2.41", "amd64"),          // 1
      column("arm-musl", "musl", "1.2.3", "armhf"),                 // 2
      column("arm-musl-linux", "musl", "1.2.3", "armhf", true),     // 3
      column("arm-musl-linux-rt", "musl", "1.2.3", "armhf", true),  // 4
      column("armel-musl", "musl", "1.2.3", "armel"),               // 5
      column("arm-musl-1.2.5", "musl", "1.2.5", "armhf"),           // 6
      column("host-musl", "musl", "1.2.3", "amd64"),                // 7
      column("older", "musl", "", ""),                              // 8: facts not known
  };
}

// One row from a letter a cell: P(ASS), F(AIL), U(NSUPPORTED), N(OTRUN),
// '-' absent.
MatrixRow row_of(const std::string& cells) {
  MatrixRow row;
  row.id = "t/" + cells;
  for (char c : cells) {
    Cell cell;
    cell.present = c != '-';
    cell.record.verdict = c == 'F'   ? Verdict::Fail
                          : c == 'U' ? Verdict::Unsupported
                          : c == 'N' ? Verdict::NotRun
                                     : Verdict::Pass;
    row.cells.push_back(cell);
  }
  return row;
}

TEST(MatrixViews, WhichColumnsEachViewHoldsAgainstEachOther) {
  std::vector<MatrixTarget> t = columns();
  struct Case {
    std::size_t a, b;
    bool kernel, release, abi;
  } cases[] = {
      {2, 3, true, false, false},   // user mode against its booted kernel
      {3, 4, true, false, false},   // one kernel against another
      {0, 3, false, false, false},  // another library
      {5, 3, false, false, false},  // booted, but another ABI
      {2, 6, false, true, false},   // releases of one ABI, both user mode
      {3, 6, false, false, false},  // another release and booted: two dimensions at once
      {0, 1, false, true, false},   // glibc releases
      {2, 5, false, false, true},   // hard- and soft-float ARM
      {2, 7, false, false, true},  {5, 6, false, false, false},  // another ABI and another release
      {2, 8, false, false, false},  // a column whose facts are not known
      {2, 2, false, false, false},  // a column alike in everything is held against nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(t[c.a].name + " and " + t[c.b].name);
    EXPECT_EQ(compares(View::Kernel, t[c.a], t[c.b]), c.kernel);
    EXPECT_EQ(compares(View::Release, t[c.a], t[c.b]), c.release);
    EXPECT_EQ(compares(View::Abi, t[c.a], t[c.b]), c.abi);
    EXPECT_EQ(compares(View::Kernel, t[c.b], t[c.a]), c.kernel) << "either way round";
  }
}

TEST(MatrixViews, RowsWhereOneDimensionDisagrees) {
  Matrix m;
  m.targets = columns();
  struct Case {
    const char* cells;  // one letter per column of columns()
    bool kernel, release, abi;
  } cases[] = {
      {"PPPPPPPPP", false, false, false},
      // arm-musl alone fails: its kernels, its release and its ABIs all disagree.
      {"PPFPPPPPP", true, true, true},
      // Only under the booted kernel: its group holds one release and one ABI.
      {"PPPFPPPPP", true, false, false},
      // Both kernels fail where user mode has no cell, or did not run it.
      {"PP-FFPPPP", false, false, false},
      {"PPNFFPPPP", false, false, false},
      // One kernel against the other.
      {"PP-FPPPPP", true, false, false},
      {"PFPPPPPPP", false, true, false},  // the newer glibc
      // The newer musl release is alone in its release: a release view only.
      {"PPPPPPFPP", false, true, false},
      {"PPPPPFPPP", false, false, true},  // soft-float ARM
      {"PPPPPPPFP", false, false, true},  // x86-64 musl
      // The column without facts differs from every other, but in no view.
      {"PPPPPPPPF", false, false, false},
      // Different verdicts that are not PASS count as much.
      {"PPUUUFUUP", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells);
    MatrixRow row = row_of(c.cells);
    EXPECT_EQ(disagrees(m, row, View::Kernel), c.kernel);
    EXPECT_EQ(disagrees(m, row, View::Release), c.release);
    EXPECT_EQ(disagrees(m, row, View::Abi), c.abi);
  }
  m.rows = {row_of("PPFPPPPPP"), row_of("PPPFPPPPP"), row_of("PPPPPPPPF")};
  EXPECT_EQ(count_disagreeing(m, View::Kernel), 2u);
  EXPECT_EQ(count_disagreeing(m, View::Release), 1u);
  EXPECT_EQ(count_disagreeing(m, View::Abi), 1u);
}

// A view applies only where two columns can be held against each other.
TEST(MatrixViews, AViewWithoutAGroupDoesNotApply) {
  std::vector<MatrixTarget> all = columns();
  struct Case {
    std::vector<std::size_t> columns;
    bool kernel, release, abi;
  } cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8}, true, true, true},
      {{2, 5, 7}, false, false, true},  // no booted column, one release
      {{2, 6}, false, true, false},
      {{3}, false, false, false},        // a booted column alone
      {{0, 2, 8}, false, false, false},  // one column of each library
      {{}, false, false, false},
  };
  for (const auto& c : cases) {
    Matrix m;
    for (std::size_t t : c.columns) m.targets.push_back(all[t]);
    EXPECT_EQ(view_applies(m, View::Kernel), c.kernel) << c.columns.size();
    EXPECT_EQ(view_applies(m, View::Release), c.release) << c.columns.size();
    EXPECT_EQ(view_applies(m, View::Abi), c.abi) << c.columns.size();
  }
  EXPECT_STREQ(view_name(View::Kernel), "kernel");
  EXPECT_STREQ(view_name(View::Release), "release");
  EXPECT_STREQ(view_name(View::Abi), "abi");
}

}  // namespace
}  // namespace posixrt
