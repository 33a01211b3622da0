// The run as a directory of logs, one file per record.
#pragma once

#include <string>
#include <vector>

#include "error.h"
#include "record.h"

namespace posixrt {

// <dir>/<interface>/<a-v>.log (".run2.log" and so on for repeated runs).
// Error: the file or directory that could not be written, "PATH: why".
Status write_log_dir(const std::string& dir, const RunInfo&, const std::vector<Record>&);

}  // namespace posixrt
