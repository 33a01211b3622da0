// Writing a whole file so that no reader ever sees half of it.
#pragma once

#include <string>

#include "error.h"

namespace posixrt {

// Writes through a temporary file beside the destination and renames it into
// place. The destination is path, or the file a symbolic link at path leads
// to (the link is kept); it must be a regular file or absent: anything else
// (a device, a FIFO, a directory) is refused, never replaced. An existing
// file keeps its permissions. Error: "PATH: why".
Status write_file_atomically(const std::string& path, const std::string& content);

}  // namespace posixrt
