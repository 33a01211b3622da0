/*
 * Reads the first 20 bytes of a file to get its ELF machine number and compares that number with
 * the one most of a tree's programs carry. usual_machine finds the common number by counting, and
 * check_loadable tests one program against it, prefixing each error with the path.
 */
#include "loadable.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <map>

namespace posixrt {

Expected<int> elf_machine(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(strerror(errno));
  unsigned char h[20];
  ssize_t n = read(fd, h, sizeof h);
  close(fd);
  if (n < 0) return fail(strerror(errno));
  if (n < 4 || memcmp(h, "\177ELF", 4) != 0) return fail("not an ELF file");
  // h[5] is the ELF byte-order byte, 1 for little-endian and 2 for big-endian; any other value
  // leaves the order of e_machine unknown.
  if (n < static_cast<ssize_t>(sizeof h) || (h[5] != 1 && h[5] != 2))
    return fail("not a whole ELF header");
  // e_machine is the half-word at offset 18, in the file's own byte order.
  return h[5] == 1 ? h[18] | h[19] << 8 : h[18] << 8 | h[19];
}

int usual_machine(const std::vector<std::string>& paths) {
  std::map<int, int> count;
  for (const auto& p : paths)
    if (auto m = elf_machine(p)) ++count[*m];
  int best = -1, most = 0;
  for (auto [m, n] : count)
    if (n > most) best = m, most = n;
  return best;
}

Status check_loadable(const std::string& path, int machine) {
  auto m = elf_machine(path);
  if (!m) return fail(path + ": " + m.error());
  if (machine >= 0 && *m != machine)
    return fail(path + ": built for ELF machine " + std::to_string(*m) +
                ", the tree's programs for " + std::to_string(machine));
  return {};
}

}  // namespace posixrt
