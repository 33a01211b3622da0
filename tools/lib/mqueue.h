// Message queues a test left behind. By the suite's convention a program's
// queue names end in "_<pid>": its process id after the last '_', and nothing
// after it. So after a test ends, a queue whose name ends so is its leak; it
// is removed so that the next test does not find the per-user queue budget
// spent. A number elsewhere in the name (an assertion number, another
// process's id) says nothing about who made it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace posixrt {

constexpr const char* kMqueueDir = "/dev/mqueue";

// True when dir is a mounted queue file system (leaks can be seen there):
// the one probe every tool uses.
bool mqueue_fs_mounted(const std::string& dir = kMqueueDir);

// Mounts the queue file system on dir (creating it) unless it is mounted
// there already; needs privilege. Whether it is mounted afterwards.
bool mount_mqueue_fs(const std::string& dir = kMqueueDir);

// Whether the part of a queue name after its last '_' is pid, exactly
// ("mq_open_12-1_4321" holds 4321, not 12 nor 432).
bool name_holds_pid(const std::string& name, pid_t pid);

// Removes the queues in dir whose names end in "_<pid>"; returns their names ("/x").
std::vector<std::string> remove_leaked_queues(const std::string& dir, pid_t pid);

}  // namespace posixrt
