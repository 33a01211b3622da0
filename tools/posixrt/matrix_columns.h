// The order a report shows a matrix's columns in, and the header groups above
// them: columns of one library release side by side, so that a reader sees at
// a glance which releases and ABIs the matrix holds. The JSON keeps the order
// the columns were run in; a report's cell names its column by that index.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "matrix.h"

namespace posixrt {

// Below zero, zero or above: releases compared by their numbers ("1.2.10"
// after "1.2.5"), anything else in them as text.
int compare_versions(const std::string& a, const std::string& b);

// Indexes of targets in the order to show them: by C library, then release,
// then ABI, a booted column after the others of its library, release and ABI;
// columns alike in all of these keep the order they ran in.
std::vector<std::size_t> column_order(const std::vector<MatrixTarget>& targets);

struct ColumnGroup {
  std::string label;  // "musl 1.2.3"; the library alone when its release is not known
  std::size_t columns = 0;
};

// The runs of neighbouring columns (in order) of one library and release.
std::vector<ColumnGroup> column_groups(const std::vector<MatrixTarget>& targets,
                                       const std::vector<std::size_t>& order);

}  // namespace posixrt
