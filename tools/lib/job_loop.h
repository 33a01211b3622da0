// The one loop that runs a set of jobs: it starts each job when its
// scheduler lets it, supervises the programs and hands every result back as
// it comes in. Which job starts when, and how many at once, is the
// scheduler's to decide; what a result means is the caller's.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "spawn.h"

namespace posixrt {

class JobScheduler {
 public:
  virtual ~JobScheduler() = default;
  // The job to start now, or nothing when none may start yet; `running` jobs
  // are running.
  virtual std::optional<std::size_t> next(std::size_t running) = 0;
  virtual void finished(std::size_t job) = 0;
  // Whether every job has been handed out.
  virtual bool empty() const = 0;
  // Seconds after which a job may be let start though none ended; negative:
  // not before one ends.
  virtual double wake_in() const = 0;
};

// How to start a job: a program to spawn, or why it cannot be started (its
// result then says so, as if the start had failed).
struct JobStart {
  SpawnRequest request;
  std::string rejected;
};

struct JobHooks {
  std::function<JobStart(std::size_t job)> prepare;
  std::function<void(std::size_t job)> started;  // may be empty
  // interrupt: the signal that ended the run, when the job was killed for it.
  std::function<void(std::size_t job, RunResult, int interrupt)> finished;
};

// Runs jobs until the scheduler has none left and none runs. SIGINT, SIGTERM
// and SIGHUP stop it: what runs is killed (each result comes with the
// signal), nothing more starts, and the signal is returned; else 0.
int run_jobs(JobScheduler&, const JobHooks&);

// The plainest scheduler: jobs 0..count-1 in order, at most `jobs` running.
class InOrder : public JobScheduler {
 public:
  InOrder(std::size_t count, std::size_t jobs) : count_(count), jobs_(jobs) {}
  std::optional<std::size_t> next(std::size_t running) override {
    if (next_ >= count_ || running >= jobs_) return std::nullopt;
    return next_++;
  }
  void finished(std::size_t) override {}
  bool empty() const override { return next_ >= count_; }
  double wake_in() const override { return -1; }
  // How many were never handed out.
  std::size_t remaining() const { return count_ - next_; }

 private:
  std::size_t count_, jobs_, next_ = 0;
};

}  // namespace posixrt
