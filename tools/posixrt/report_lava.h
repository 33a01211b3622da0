// The run for a LAVA job: one test-case signal per test as results come in,
// which LAVA's dispatcher picks out of the console, and a last case for the
// baseline. Printing the signal directly spares one helper process per test,
// which costs the better part of a minute under emulation.
//
// LAVA's result for a verdict: PASS pass, FAIL fail, UNSUPPORTED skip, every
// other unknown. The measurement is the test's duration in seconds. A test
// that did not pass gets a line with its verdict and reason just before its
// signal, for whoever reads the job's log. Names: lava_name.h.
#pragma once

#include <string>

#include "record.h"

namespace posixrt {

// The test case that says whether every verdict matched the baseline; its
// measurement is the run's wall time. No test id maps to this name (ids have
// an interface, a '/' and an assertion; this has no '.').
inline constexpr const char* kLavaBaselineCase = "posixrt-baseline";

// Lines before the first signal saying what ran where, which the converter
// of a job's log reads back: "posixrt-lava target NAME", "... libc NAME",
// "... kernel UNAME -SRM".
inline constexpr const char* kLavaFactPrefix = "posixrt-lava ";
std::string lava_header(const RunInfo&);

// "posixrt-lava FAIL sigaction/1-1: reason" (not for a PASS) and the signal.
std::string lava_case(const Record&);

// differences: verdicts that differ from the baseline (0: it holds).
std::string lava_baseline_case(const RunInfo&, std::size_t differences);

// LAVA's result word for a verdict.
const char* lava_result(Verdict);

}  // namespace posixrt
