// The matrix as one web page.
#pragma once

#include <string>

#include "matrix.h"

namespace posixrt {

// One self-contained page: no network, inline style and script.
std::string matrix_html(const Matrix&);

}  // namespace posixrt
