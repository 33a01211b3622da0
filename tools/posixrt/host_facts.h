// Facts about this run's host, written into every report's header.
#pragma once

#include <string>

namespace posixrt {

// When a run starts (UTC, ISO 8601), and where.
std::string now_utc();
std::string host_name();

}  // namespace posixrt
