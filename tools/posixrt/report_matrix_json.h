// The matrix as JSON, and read back from it (matrix --from).
#pragma once

#include <string>

#include "error.h"
#include "matrix.h"

namespace posixrt {

std::string matrix_json(const Matrix&);

// Reads what matrix_json wrote. Error: what is wrong, without the file name,
// "not JSON: ...", "test ID: needs one cell per target".
Expected<Matrix> parse_matrix_json(const std::string& text);

}  // namespace posixrt
