// Writing a whole file so that no reader ever sees half of it.
#pragma once

#include <string>

#include "error.h"

namespace posixrt {

// Writes through a temporary file beside path and renames it into place.
// Error: "PATH: why".
Status write_file_atomically(const std::string& path, const std::string& content);

}  // namespace posixrt
