// The options that say how to run the programs, whatever the command.
#pragma once

#include "cli.h"
#include "execute.h"

namespace posixrt {

// Also probes the queue file system: leaks are looked for only where they
// can be seen.
ExecSettings exec_settings(const Options&);

}  // namespace posixrt
