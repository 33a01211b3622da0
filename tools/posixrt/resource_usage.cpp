/*
 * Reads this process's CPU time and peak resident size from getrusage, and leaves zeros when the
 * call fails.
 */
#include "resource_usage.h"

#include <sys/resource.h>

namespace posixrt {

ResourceUsage own_resource_usage() {
  ResourceUsage usage;
  rusage self;
  if (getrusage(RUSAGE_SELF, &self) == 0) {
    usage.cpu_seconds = self.ru_utime.tv_sec + self.ru_stime.tv_sec +
                        (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    usage.peak_kib = self.ru_maxrss;
  }
  return usage;
}

}  // namespace posixrt
