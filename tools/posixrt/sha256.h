// SHA-256, for the hashes a Content Security Policy names its inline script
// and style by.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace posixrt {

std::array<std::uint8_t, 32> sha256(std::string_view data);

// "sha256-<base64 of the digest>", as a CSP source expression wants it.
std::string csp_hash(std::string_view data);

}  // namespace posixrt
