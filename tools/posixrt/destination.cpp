#include "destination.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace posixrt {

namespace fs = std::filesystem;

Expected<std::string> resolve_destination(const std::string& path) {
  std::string at = path;
  // As many links as the kernel itself follows before it calls it a loop.
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = readlink(at.c_str(), target.data(), target.size());
    if (n < 0) return fail(path + ": cannot read the link " + at + ": " + strerror(errno));
    target.resize(static_cast<std::size_t>(n));
    fs::path next(target);
    at = next.is_absolute() ? target : (fs::path(at).parent_path() / next).string();
  }
  return fail(path + ": too many levels of symbolic links");
}

static const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

Status check_destination(const std::string& command, const std::string& option,
                         const std::string& path, bool is_directory) {
  if (path.empty()) return {};
  std::string head = "posixrt " + command + ": " + option + " " + path + ": ";
  std::error_code ec;
  if (is_directory) {
    if (fs::exists(path, ec) && !fs::is_directory(path, ec))
      return fail(head + "exists and is not a directory");
    return {};
  }
  Expected<std::string> real = resolve_destination(path);
  if (!real) return fail("posixrt " + command + ": " + option + " " + real.error());
  std::string via = *real == path ? "" : " (the link leads to " + *real + ")";
  struct stat st;
  if (stat(real->c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail(head + "is " + kind_of(st.st_mode) + via +
                "; a report replaces a regular file or creates a new one");
  fs::path parent = fs::path(*real).parent_path();
  if (parent.empty()) parent = ".";
  if (!fs::is_directory(parent, ec))
    return fail(head + "directory " + parent.string() + " does not exist" + via);
  return {};
}

std::string file_identity(const std::string& path) {
  Expected<std::string> real = resolve_destination(path);
  std::string at = real ? *real : path;
  struct stat st;
  if (stat(at.c_str(), &st) == 0)
    return "inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::absolute(at, ec), ec);
  return "path " + full.lexically_normal().string();
}

}  // namespace posixrt
