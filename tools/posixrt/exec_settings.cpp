/*
 * Copies the run options into ExecSettings: a jobs value of 0 or below becomes 0, meaning no
 * bound, and the timeout is multiplied here once.
 */
#include "exec_settings.h"

#include "mqueue.h"

namespace posixrt {

ExecSettings exec_settings(const Options& opt) {
  ExecSettings settings;
  settings.jobs = opt.jobs > 0 ? static_cast<std::size_t>(opt.jobs) : 0;
  settings.start_burst = opt.start_burst;
  settings.mqueue_jobs = opt.mqueue_jobs;
  settings.timeout = opt.timeout * opt.timeout_multiplier;
  settings.output_cap = opt.output_cap;
  settings.repeat = opt.repeat;
  settings.watch_queues = mqueue_fs_mounted();
  return settings;
}

}  // namespace posixrt
