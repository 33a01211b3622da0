// What the runner itself costs, for the run's report.
#pragma once

namespace posixrt {

struct ResourceUsage {
  double cpu_seconds = 0;  // user and system time of this process, children excluded
  long peak_kib = 0;       // its peak resident size
};

// This process's usage so far; zeros if the system does not say.
ResourceUsage own_resource_usage();

}  // namespace posixrt
