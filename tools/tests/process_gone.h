// For the tests that check that nothing a program started outlives it.
#pragma once

#include <sys/types.h>

namespace posixrt {

// A process is gone when it no longer exists or is only a zombie waiting
// for its new parent.
bool gone(pid_t pid);

// Gives it up to two seconds to be gone.
bool eventually_gone(pid_t pid);

}  // namespace posixrt
