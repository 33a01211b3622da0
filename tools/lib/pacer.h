// How many jobs may run, and start, at once. Running tests are not bounded by
// the cores (most of them sleep), but their start-up is mostly computation
// (an emulator's especially): only a few may be in their first moments at
// once, so that a burst of starts does not slow down the tests under way.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>

namespace posixrt {

class Pacer {
 public:
  // jobs: at most this many running (0: no bound); burst: at most this many
  // started within the last `window` (0: no bound).
  Pacer(std::size_t jobs, std::size_t burst,
        std::chrono::milliseconds window = std::chrono::milliseconds(50));

  // Whether one more job may start now, with `running` jobs running.
  bool may_start(std::size_t running);
  void started(std::size_t job);
  void finished(std::size_t job);
  // Seconds until a start slot frees up though no job ends; negative when
  // only an ending job can free one.
  double wake_in() const;

 private:
  using Clock = std::chrono::steady_clock;
  std::size_t jobs_, burst_;
  std::chrono::milliseconds window_;
  std::map<std::size_t, Clock::time_point> starting_;
};

}  // namespace posixrt
