// Reading whole files, the one way every tool does it.
#pragma once

#include <cstddef>
#include <string>

#include "error.h"

namespace posixrt {

// Files the tools read are small (reports, tables, records): anything larger
// is refused rather than read into memory.
constexpr std::size_t kDefaultFileLimit = 64u << 20;

// Files of one line per test (the catalogue, baselines, the durations file):
// a line holds a test id and a sentence, and the suite has a few hundred
// tests, so anything past these bounds is not such a file.
inline constexpr std::size_t kListLineBytes = 4096;
inline constexpr std::size_t kListLines = 20000;

// The whole content of path. Errors: "PATH: <why it cannot be read>", or
// "PATH: larger than N bytes" past limit.
Expected<std::string> read_file(const std::string& path, std::size_t limit = kDefaultFileLimit);

}  // namespace posixrt
