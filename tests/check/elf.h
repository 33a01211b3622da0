// The libraries an ELF file asks the dynamic loader for.
#pragma once

#include <string>
#include <vector>

#include "error.h"

namespace posixrt::check {

// The DT_NEEDED entries of a little-endian ELF file (32- or 64-bit), in
// order; none for a statically linked one. Fails on a file that is not such
// an ELF file, or is damaged, saying why (without the file's name).
Expected<std::vector<std::string>> needed_libraries(const std::string& path);

// The same from the file's bytes.
Expected<std::vector<std::string>> needed_libraries_of(const std::string& bytes);

// Whether a program needing these libraries links the C library (whose name
// is libc_soname) alone; if not, what it needs instead.
Status check_link(const std::vector<std::string>& needed, const std::string& libc_soname);

}  // namespace posixrt::check
