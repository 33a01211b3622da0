#include "atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "destination.h"

namespace posixrt {

Status write_file_atomically(const std::string& path, const std::string& content) {
  Expected<std::string> real = resolve_destination(path);
  if (!real) return fail(real.error());
  struct stat st;
  bool exists = stat(real->c_str(), &st) == 0;
  // Checked again here, not only before the run: what is at the path may
  // have changed since.
  if (exists && !S_ISREG(st.st_mode))
    return fail(path + ": not a regular file; a report is never written over one");
  std::filesystem::path p(*real);
  std::string dir = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
  std::string tmp = dir + "/." + p.filename().string() + ".tmp." + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fail(path + ": " + strerror(errno));
  if (exists) (void)!fchmod(fd, st.st_mode & 07777);
  std::size_t done = 0;
  int err = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0 && !err) err = errno;
  if (!err && rename(tmp.c_str(), real->c_str()) != 0) err = errno;
  if (err) {
    unlink(tmp.c_str());
    return fail(path + ": " + strerror(err));
  }
  return {};
}

}  // namespace posixrt
