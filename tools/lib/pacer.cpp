/*
 * Keeps the start time of each job still within its first window. may_start first drops the
 * entries past the window and then checks both bounds, and wake_in tells when the oldest entry
 * will drop out.
 */
#include "pacer.h"

#include <algorithm>

namespace posixrt {

Pacer::Pacer(std::size_t jobs, std::size_t burst, std::chrono::milliseconds window)
    : jobs_(jobs), burst_(burst), window_(window) {}

bool Pacer::may_start(std::size_t running) {
  auto now = Clock::now();
  for (auto it = starting_.begin(); it != starting_.end();)
    it = now - it->second >= window_ ? starting_.erase(it) : std::next(it);
  return (jobs_ == 0 || running < jobs_) && (burst_ == 0 || starting_.size() < burst_);
}

void Pacer::started(std::size_t job) { starting_[job] = Clock::now(); }

void Pacer::finished(std::size_t job) { starting_.erase(job); }

double Pacer::wake_in() const {
  if (starting_.empty()) return -1;
  auto oldest = std::min_element(starting_.begin(), starting_.end(), [](auto& a, auto& b) {
                  return a.second < b.second;
                })->second;
  // Clamped to at least a millisecond, so a start already past its window still gives a positive
  // wait, after which may_start prunes it.
  return std::max(0.001, std::chrono::duration<double>(oldest + window_ - Clock::now()).count());
}

}  // namespace posixrt
