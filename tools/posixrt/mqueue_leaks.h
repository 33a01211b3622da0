// Message queues a test left behind. Queue names carry the creating
// program's process id, so after a test ends, a queue whose name holds its
// pid (as a whole number) is its leak; it is removed so that the next test
// does not find the per-user queue budget spent.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace posixrt {

constexpr const char* kMqueueDir = "/dev/mqueue";

// True when dir is a mounted queue file system (leaks can be seen there).
bool mqueue_fs_mounted(const std::string& dir = kMqueueDir);

// Whether a queue name contains pid as a whole number ("/mq_open_12-1_4321"
// holds 4321 and 12, not 432).
bool name_holds_pid(const std::string& name, pid_t pid);

// Removes the queues in dir whose names hold pid; returns their names ("/x").
std::vector<std::string> remove_leaked_queues(const std::string& dir, pid_t pid);

}  // namespace posixrt
