/*
 * Decides from /proc whether a process has ended: a missing stat file means gone, and a zombie
 * state counts too.
 */
#include "process_gone.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace posixrt {

bool gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The state follows the command name, which may itself hold ')'.
  auto close_paren = all.rfind(')');
  // The state sits two characters after the last ')', e.g. "12 (a) b) Z ..." gives 'Z'.
  return close_paren != std::string::npos && all.size() > close_paren + 2 &&
         all[close_paren + 2] == 'Z';
}

bool eventually_gone(pid_t pid) {
  // 200 polls 10 ms apart make the two-second limit.
  for (int i = 0; i < 200 && !gone(pid); ++i) usleep(10000);
  return gone(pid);
}

}  // namespace posixrt
