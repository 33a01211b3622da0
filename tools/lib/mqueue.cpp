/*
 * Checks for the POSIX message queue file system and mounts it, and removes queues whose names end
 * in a given process id. Each queue shows up there as a file, so leaks are found by reading the
 * directory and removed with unlink.
 */
#include "mqueue.h"

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace posixrt {

bool mqueue_fs_mounted(const std::string& dir) {
  struct statfs st;
  constexpr long kMqueueMagic = 0x19800202;
  // f_type is compared with the mqueue file system's magic number; for a missing directory statfs
  // fails, which gives false.
  return statfs(dir.c_str(), &st) == 0 && static_cast<long>(st.f_type) == kMqueueMagic;
}

bool mount_mqueue_fs(const std::string& dir) {
  if (mqueue_fs_mounted(dir)) return true;
  // A failing mkdir, for example on an existing directory, is ignored; the mount and the second
  // probe decide the result.
  mkdir(dir.c_str(), 01777);
  return mount("none", dir.c_str(), "mqueue", 0, nullptr) == 0 && mqueue_fs_mounted(dir);
}

bool name_holds_pid(const std::string& name, pid_t pid) {
  auto underscore = name.rfind('_');
  if (underscore == std::string::npos) return false;
  std::string tail = name.substr(underscore + 1);
  // The tail must be digits only, so "mq_4321x" and a trailing '_' fail. Comparing it as text then
  // rejects 7777 for pid 777, and a tail with leading zeros.
  if (tail.empty() || tail.find_first_not_of("0123456789") != std::string::npos) return false;
  return tail == std::to_string(pid);
}

std::vector<std::string> remove_leaked_queues(const std::string& dir, pid_t pid) {
  std::vector<std::string> leaks;
  // No queue can carry a pid of 0 or less, so nothing is scanned.
  if (pid <= 0) return leaks;
  DIR* d = opendir(dir.c_str());
  if (!d) return leaks;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || !name_holds_pid(name, pid)) continue;
    unlink((dir + "/" + name).c_str());
    leaks.push_back("/" + name);
  }
  closedir(d);
  // readdir gives names in no set order; sorting makes the result stable.
  std::sort(leaks.begin(), leaks.end());
  return leaks;
}

}  // namespace posixrt
