/*
 * Writes content to a hidden file beside path, then renames it over path, so a reader sees either
 * the old file or the new one. For example, "out/r.json" goes through "out/.r.json.tmp.PID".
 */
#include "atomic_file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>

namespace posixrt {

Status write_file_atomically(const std::string& path, const std::string& content) {
  std::filesystem::path p(path);
  std::string tmp = (p.parent_path().empty() ? std::string(".") : p.parent_path().string()) +
                    "/." + p.filename().string() + ".tmp." + std::to_string(getpid());
  FILE* f = fopen(tmp.c_str(), "w");
  if (!f) return fail(path + ": " + strerror(errno));
  bool ok = fwrite(content.data(), 1, content.size(), f) == content.size();
  // fclose is checked even after a short write, because it flushes buffered data and can fail on
  // its own.
  ok = fclose(f) == 0 && ok;
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    // The message is built before unlink, which may change errno.
    std::string why = path + ": " + strerror(errno);
    unlink(tmp.c_str());
    return fail(why);
  }
  return {};
}

}  // namespace posixrt
