// A matrix from reports already written: earlier matrices and single runs
// (a local `posixrt run --json`, or a board farm's job converted by
// posixrt-from-lava), their columns side by side and their tests merged.
#pragma once

#include <string>
#include <vector>

#include "error.h"
#include "matrix.h"

namespace posixrt {

// A run report's column is named for where it ran, "TARGET@HOST" (the
// target alone if the report names no host); its kernel is the column's.
std::string run_column_name(const RunInfo&);

// One JSON document, a matrix ("posixrt-matrix-1") or a run report
// ("posixrt-run-1"), as a matrix. Error: what the text is not.
Expected<Matrix> matrix_of_report(const std::string& text);

// The columns of every matrix in order; a test one of them lacks is an
// absent cell there. The first matrix gives host, start and interruption;
// the wall time is the longest.
Matrix merge_matrices(const std::vector<Matrix>&);

// Reads every path. Error: "PATH: why".
Expected<Matrix> matrix_of_reports(const std::vector<std::string>& paths);

}  // namespace posixrt
