// How run and matrix end: one rule for which results count against them and
// one exit status.
#pragma once

#include <optional>

#include "verdict.h"

namespace posixrt {

// A result that makes the exit status 1: where a baseline gives an expected
// verdict, one that differs from it (a test not run differs from none);
// without one, a FAIL or an UNRESOLVED.
bool counts_against(Verdict got, std::optional<Verdict> expected);

// The exit status of posixrt itself (a program's is Record::exit_status):
// 128 + N when signal N interrupted the run; else 2 when a report could not
// be written; else 1 when a result counts against the run; else 0.
int command_exit_status(int interrupt_signal, bool outputs_written, bool any_against);

}  // namespace posixrt
