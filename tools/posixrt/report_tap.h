// The run as TAP version 14, written as results come in.
#pragma once

#include <cstddef>
#include <string>

#include "record.h"

namespace posixrt {

// The header and plan, then one test point per record (numbered from 1),
// then a bail-out if interrupted.
std::string tap_header(std::size_t planned);
std::string tap_point(std::size_t number, const Record&);
std::string tap_bail_out(const RunInfo&);

}  // namespace posixrt
