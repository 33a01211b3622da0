// The run as JUnit XML, for CI systems.
#pragma once

#include <string>
#include <vector>

#include "baseline.h"
#include "record.h"

namespace posixrt {

// Valid against the Jenkins JUnit schema (junit-10.xsd). FAIL is a failure,
// UNRESOLVED and MISSING errors, UNSUPPORTED (and tests not run) skipped. A
// failure's message is its reason and the first line of its output. With a
// baseline, a non-PASS verdict the baseline expects is skipped, with the
// baseline's reason, so that a CI reading the report is green when the run
// matches its baseline.
std::string junit_report(const RunInfo&, const std::vector<Record>&,
                         const Baseline* baseline = nullptr);

}  // namespace posixrt
