/*
 * Checks that a written matrix and a run report both read back as matrices, and that merging them
 * aligns their columns and unites their tests. It also checks that a merged matrix survives
 * another write and read byte for byte. Documents of another format and unreadable paths must be
 * refused, with errors that say why and, for paths, which one.
 */
#include "matrix_from.h"

#include <gtest/gtest.h>

#include "report_json.h"
#include "report_matrix_json.h"

namespace posixrt {
namespace {

Record record(const std::string& id, Verdict v) {
  Record r;
  r.id = id;
  // The interface is the id up to the first '/', so "b/1" gives "b"; an id without '/' keeps the
  // whole id.
  r.interface = id.substr(0, id.find('/'));
  r.verdict = v;
  return r;
}

// A local matrix and a board's run, as the files they would be read from.
TEST(MatrixFrom, RunReportsAndMatricesSideBySide) {
  MatrixTarget local;
  local.name = "arm-musl-linux";
  local.libc = "musl";
  // First part: one column with a/1 and b/1 both passing and no baseline.
  Matrix m = build_matrix({local}, {{record("a/1", Verdict::Pass), record("b/1", Verdict::Pass)}},
                          {nullptr});
  RunInfo board;
  board.target = "arm-musl-linux";
  board.libc = "musl";
  board.host = "board-7";
  board.kernel = "Linux 6.1.0-58-armmp armv7l";
  board.seconds = 30;
  // Second part: b/1 fails and c/1 is unsupported. The host makes its column
  // "arm-musl-linux@board-7".
  std::string run =
      json_report(board, {record("b/1", Verdict::Fail), record("c/1", Verdict::Unsupported)});

  Expected<Matrix> from_matrix = matrix_of_report(matrix_json(m));
  Expected<Matrix> from_run = matrix_of_report(run);
  ASSERT_TRUE(from_matrix) << from_matrix.error();
  ASSERT_TRUE(from_run) << from_run.error();
  Matrix merged = merge_matrices({*from_matrix, *from_run});
  ASSERT_EQ(merged.targets.size(), 2u);
  EXPECT_EQ(merged.targets[1].name, "arm-musl-linux@board-7");
  EXPECT_EQ(merged.targets[1].kernel, "Linux 6.1.0-58-armmp armv7l");
  EXPECT_EQ(merged.targets[1].libc, "musl");
  // Three rows, because the parts share only b/1: a/1 comes from the first part alone and c/1 from
  // the second alone.
  ASSERT_EQ(merged.rows.size(), 3u);
  struct Want {
    const char* id;
    bool present[2];
    Verdict verdict[2];
  } want[] = {{"a/1", {true, false}, {Verdict::Pass, Verdict::Pass}},
              {"b/1", {true, true}, {Verdict::Pass, Verdict::Fail}},
              {"c/1", {false, true}, {Verdict::Pass, Verdict::Unsupported}}};
  for (std::size_t i = 0; i < 3; ++i) {
    const MatrixRow& row = merged.rows[i];
    EXPECT_EQ(row.id, want[i].id);
    EXPECT_EQ(row.interface, std::string(want[i].id).substr(0, 1));
    ASSERT_EQ(row.cells.size(), 2u) << row.id;
    for (int t = 0; t < 2; ++t) {
      EXPECT_EQ(row.cells[t].present, want[i].present[t]) << row.id << " " << t;
      if (want[i].present[t]) {
        EXPECT_EQ(row.cells[t].record.verdict, want[i].verdict[t]) << row.id;
      }
    }
  }
  // b/1 passes in one column and fails in the other.
  EXPECT_TRUE(merged.rows[1].differs());
  // What the merge writes, matrix --from reads again as it is.
  Expected<Matrix> again = matrix_of_report(matrix_json(merged));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(matrix_json(*again), matrix_json(merged));
}

TEST(MatrixFrom, RefusesOtherDocuments) {
  // A known family with another version number is still refused.
  Expected<Matrix> other = matrix_of_report("{\"format\": \"posixrt-run-2\"}");
  ASSERT_FALSE(other);
  EXPECT_NE(other.error().find("neither a matrix nor a run report"), std::string::npos);
  Expected<Matrix> missing = matrix_of_reports({"/nonexistent/r.json"});
  ASSERT_FALSE(missing);
  // The error must begin with the path that failed.
  EXPECT_EQ(missing.error().rfind("/nonexistent/r.json: ", 0), 0u) << missing.error();
}

}  // namespace
}  // namespace posixrt
