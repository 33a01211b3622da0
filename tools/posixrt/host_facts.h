// Facts about this run's host, written into every report's header.
#pragma once

#include <string>

namespace posixrt {

// When a run starts (UTC, ISO 8601), and where.
std::string now_utc();
std::string host_name();

// The kernel the runner (and so the programs it starts) runs on, as
// "uname -srm" gives it: "Linux 6.1.0-58-armmp armv7l". Under a user-mode
// emulator that is this machine's kernel, which serves every system call.
std::string kernel_name();

}  // namespace posixrt
