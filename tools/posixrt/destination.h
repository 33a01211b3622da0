// Checking where a report goes before a run starts.
#pragma once

#include <string>

namespace posixrt {

// Where a report goes must be usable before the run starts, so that a long
// run does not end in an error about where to put its results: a file's
// directory must exist and the file must not be a directory; a directory
// (is_directory) must be one or not exist yet. Returns "" or the message
// ("posixrt COMMAND: OPTION PATH: ...").
std::string check_destination(const std::string& command, const std::string& option,
                              const std::string& path, bool is_directory = false);

}  // namespace posixrt
