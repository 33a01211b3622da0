// Inputs of targets that take more than one text: the parts are separated by
// a line holding only "%%", so that a seed is still a readable file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

inline std::vector<std::string> split_parts(const std::uint8_t* data, std::size_t size,
                                            std::size_t parts) {
  std::string all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> out;
  std::size_t start = 0;
  while (out.size() + 1 < parts) {
    std::size_t mark = all.find("\n%%\n", start);
    if (mark == std::string::npos) break;
    out.push_back(all.substr(start, mark + 1 - start));
    start = mark + 4;
  }
  out.push_back(all.substr(start));
  out.resize(parts);
  return out;
}

}  // namespace fuzz
