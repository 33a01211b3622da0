// The run as TAP, written as results come in: version 13, which the common
// consumers accept, with YAML diagnostics.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "record.h"

namespace posixrt {

// The header and plan, then one test point per record (numbered from 1),
// then a bail-out if interrupted.
std::string tap_header(std::size_t planned);
// expected: the verdict a baseline expects, if one was given; a failure it
// expects is "not ok ... # TODO <the baseline's reason>", which consumers
// do not count against the run.
std::string tap_point(std::size_t number, const Record&,
                      std::optional<Verdict> expected = std::nullopt,
                      const std::string& expected_reason = "");
std::string tap_bail_out(const RunInfo&);

}  // namespace posixrt
