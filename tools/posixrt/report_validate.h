// Reports read back (compare, matrix --from) may come from another machine
// or a board farm: they are checked against the report schema
// (docs/report.schema.json: its types, required and unknown members, verdict
// and signal forms), with every size bounded, before anything else reads them.
#pragma once

#include <cstddef>
#include <string>

#include "error.h"
#include "json.h"

namespace posixrt {

enum class ReportKind { run, matrix };

// The bounds (README, "Input limits").
inline constexpr std::size_t kReportFileBytes = 64u << 20;
inline constexpr std::size_t kReportRecords = 20000;          // records of a run, tests of a matrix
inline constexpr std::size_t kReportTargets = 64;             // targets of a matrix
inline constexpr std::size_t kReportNameBytes = 4096;         // ids, names, paths, sentences
inline constexpr std::size_t kReportOutputBytes = 16u << 20;  // stdout, stderr, reason
inline constexpr std::size_t kReportLeaks = 1024;             // leaked queues named by a record

// Whether doc is a report of that kind within the bounds. Error, without the
// file's name: what is wrong and where, "records[3].verdict: 'PAS' is not a
// verdict (PASS, FAIL, UNRESOLVED, UNSUPPORTED, NOTRUN, MISSING)".
Status validate_report(const JsonValue& doc, ReportKind kind);

// The same from the report's text.
Status validate_report_text(const std::string& text, ReportKind kind);

// Reads the report at path and validates it. Error: "PATH: why", naming the
// limit when one is hit ("PATH: larger than 67108864 bytes").
Expected<std::string> read_report(const std::string& path, ReportKind kind);

}  // namespace posixrt
