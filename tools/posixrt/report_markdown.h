// The matrix in Markdown, for a CI comment.
#pragma once

#include <cstddef>
#include <string>

#include "matrix.h"

namespace posixrt {

// Counts per target, the tests that differ (at most max_rows of them) and
// where one dimension of the targets disagrees; targets in the order
// column_order gives.
std::string matrix_markdown(const Matrix&, std::size_t max_rows = 100);

}  // namespace posixrt
