#include "loadable.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <map>

namespace posixrt {

int elf_machine(const std::string& path, std::string* why) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = strerror(errno);
    return -1;
  }
  unsigned char h[20];
  ssize_t n = read(fd, h, sizeof h);
  close(fd);
  if (n < 0) {
    *why = strerror(errno);
    return -1;
  }
  if (n < 4 || memcmp(h, "\177ELF", 4) != 0) {
    *why = "not an ELF file";
    return -1;
  }
  if (n < static_cast<ssize_t>(sizeof h) || (h[5] != 1 && h[5] != 2)) {
    *why = "not a whole ELF header";
    return -1;
  }
  // e_machine is the half-word at offset 18, in the file's own byte order.
  return h[5] == 1 ? h[18] | h[19] << 8 : h[18] << 8 | h[19];
}

int usual_machine(const std::vector<std::string>& paths) {
  std::map<int, int> count;
  std::string why;
  for (const auto& p : paths) {
    int m = elf_machine(p, &why);
    if (m >= 0) ++count[m];
  }
  int best = -1, most = 0;
  for (auto [m, n] : count)
    if (n > most) best = m, most = n;
  return best;
}

std::string cannot_load(const std::string& path, int machine) {
  std::string why;
  int m = elf_machine(path, &why);
  if (m < 0) return path + ": " + why;
  if (machine >= 0 && m != machine)
    return path + ": built for ELF machine " + std::to_string(m) + ", the tree's programs for " +
           std::to_string(machine);
  return "";
}

}  // namespace posixrt
