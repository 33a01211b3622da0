/*
 * Reads a whole file into a string in 64 KiB chunks and refuses it as soon as the bytes read pass
 * limit; open and read errors become messages that name the path.
 */
#include "files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace posixrt {

Expected<std::string> read_file(const std::string& path, std::size_t limit) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return fail(path + ": " + std::strerror(errno));
  std::string text;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    // The check is on the running total, so a file of exactly limit bytes is accepted; with limit
    // 99, a 100-byte file fails after its first chunk.
    if (text.size() + got > limit) {
      std::fclose(in);
      return fail(path + ": larger than " + std::to_string(limit) + " bytes");
    }
    text.append(buffer, got);
  }
  bool failed = std::ferror(in) != 0;
  // errno is saved before fclose, which may change it.
  int saved = errno;
  std::fclose(in);
  if (failed) return fail(path + ": " + std::strerror(saved));
  return text;
}

}  // namespace posixrt
