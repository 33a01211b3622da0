// What the matrix command prints at the end.
#pragma once

#include <string>

#include "matrix.h"

namespace posixrt {

// Counts per target, the tests that differ, the cells not as their baseline
// and the longest test.
std::string matrix_summary_text(const Matrix&);

}  // namespace posixrt
