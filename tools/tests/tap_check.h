// A TAP stream checker for the runner's tests (version 13, or 14, whose
// rules for what the runner writes are the same): version line, one plan,
// test points numbered 1..N in order with valid directives and escaped
// descriptions, YAML diagnostics closed, and as many points as planned
// (unless the producer bailed out).
#pragma once

#include <string>

namespace posixrt {

// "" when the stream is valid, else the first problem found.
std::string check_tap14(const std::string& stream);

}  // namespace posixrt
