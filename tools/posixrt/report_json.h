// The run as JSON: every record and the facts of the run.
#pragma once

#include <string>
#include <vector>

#include "record.h"

namespace posixrt {

std::string json_report(const RunInfo&, const std::vector<Record>&);

// How a record's test went, as both JSON reports write it: the members from
// "verdict" to "leaks", separated by ", ", without braces. with_pid adds
// "pid", which only means something in the report of the run itself.
std::string record_outcome_json(const Record&, bool with_pid);

// Seconds as the JSON reports write them, to the millisecond.
std::string json_seconds(double);

}  // namespace posixrt
