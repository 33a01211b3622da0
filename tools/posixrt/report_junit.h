// The run as JUnit XML, for CI systems.
#pragma once

#include <string>
#include <vector>

#include "record.h"

namespace posixrt {

// FAIL is a failure, UNRESOLVED an error, UNSUPPORTED (and tests not run)
// skipped.
std::string junit_report(const RunInfo&, const std::vector<Record>&);

}  // namespace posixrt
