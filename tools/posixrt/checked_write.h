// Writing to a stream and knowing it arrived: a report on a full disk or a
// console on a closed descriptor must end the command, not pass in silence.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "error.h"

namespace posixrt {

// Writes all of text to f and flushes it. Error: "NAME: why" (NAME is
// "standard output" for stdout, "standard error" for stderr, else name).
Status write_all(FILE* f, std::string_view text, const std::string& name = "output");

}  // namespace posixrt
