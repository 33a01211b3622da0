// The run's reports in the forms CI systems and people read.
#pragma once

#include <string>
#include <vector>

#include "record.h"

namespace posixrt {

// Every record and the facts of the run.
std::string json_report(const RunInfo&, const std::vector<Record>&);

// How a record's test went, as both JSON reports write it: the members from
// "verdict" to "leaks", separated by ", ", without braces. with_pid adds
// "pid", which only means something in the report of the run itself.
std::string record_outcome_json(const Record&, bool with_pid);

// Seconds as the JSON reports write them, to the millisecond.
std::string json_seconds(double);

// JUnit XML: FAIL is a failure, UNRESOLVED an error, UNSUPPORTED (and tests
// not run) skipped.
std::string junit_report(const RunInfo&, const std::vector<Record>&);

// TAP version 14, written as results come in: the header and plan, then one
// test point per record (numbered from 1), then a bail-out if interrupted.
std::string tap_header(std::size_t planned);
std::string tap_point(std::size_t number, const Record&);
std::string tap_bail_out(const RunInfo&);

// One file per record: <dir>/<interface>/<a-v>.log (".run2.log" and so on
// for repeated runs). Returns an error message, or "" on success.
std::string write_log_dir(const std::string& dir, const RunInfo&, const std::vector<Record>&);

// Writes through a temporary file beside path and renames it into place, so
// a reader never sees half a report. Returns an error message, or "".
std::string write_file_atomically(const std::string& path, const std::string& content);

// One-line summary of what a record's process did: "exit status 1",
// "signal SIGSEGV (11)", "not started".
std::string how_it_ended(const Record&);

}  // namespace posixrt
