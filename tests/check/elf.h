// The libraries an ELF file asks the dynamic loader for.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace posixrt::check {

// The DT_NEEDED entries of a little-endian ELF file (32- or 64-bit), in
// order; none for a statically linked one. On a file that is not such an ELF
// file, or is damaged, returns nothing and says why in error.
std::optional<std::vector<std::string>> needed_libraries(const std::string& path,
                                                         std::string& error);

// The same from the file's bytes.
std::optional<std::vector<std::string>> needed_libraries_of(const std::string& bytes,
                                                            std::string& error);

// Why a program needing these libraries does not link the C library alone
// (whose name is libc_soname); empty when it does.
std::string link_problem(const std::vector<std::string>& needed, const std::string& libc_soname);

}  // namespace posixrt::check
