/*
 * Drives jobs through a Supervisor. On each pass it stops everything on an interrupt, starts every
 * job the scheduler allows, and then waits for results. by_handle maps supervisor handles back to
 * job indexes. deliver removes each entry, tells the scheduler, and then calls the hook.
 */
#include "job_loop.h"

#include <map>

namespace posixrt {

int run_jobs(JobScheduler& scheduler, const JobHooks& hooks) {
  std::map<int, std::size_t> by_handle;
  auto deliver = [&](std::vector<Supervisor::Finished> finished, int interrupt) {
    for (auto& f : finished) {
      auto it = by_handle.find(f.handle);
      // Handles that were not started by this loop are skipped.
      if (it == by_handle.end()) continue;
      std::size_t job = it->second;
      by_handle.erase(it);
      scheduler.finished(job);
      hooks.finished(job, std::move(f.result), interrupt);
    }
  };

  Supervisor sup(/*catch_interrupts=*/true);
  for (;;) {
    if (int interrupt = sup.interrupted()) {
      deliver(sup.kill_all(), interrupt);
      return interrupt;
    }
    while (auto job = scheduler.next(sup.running())) {
      JobStart how = hooks.prepare(*job);
      // A rejected job still gets a handle from sup.reject, so its result comes back through wait
      // like any other.
      int handle = how.rejected.empty() ? sup.start(how.request) : sup.reject(how.rejected);
      by_handle[handle] = *job;
      if (hooks.started) hooks.started(*job);
    }
    if (sup.running() == 0 && scheduler.empty()) return 0;
    // When no job is left to hand out, wait blocks until one ends (-1); otherwise it wakes after
    // wake_in to ask the scheduler again.
    deliver(sup.wait(scheduler.empty() ? -1 : scheduler.wake_in()), 0);
  }
}

}  // namespace posixrt
