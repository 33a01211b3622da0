// The matrix in Markdown, for a CI comment.
#pragma once

#include <cstddef>
#include <string>

#include "matrix.h"

namespace posixrt {

// Counts per target and the tests that differ (at most max_rows of them).
std::string matrix_markdown(const Matrix&, std::size_t max_rows = 100);

}  // namespace posixrt
