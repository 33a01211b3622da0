// The order tests start in, and how many message-queue tests may run at once.
//
// Most tests sleep rather than compute, so a run ends close to its longest
// test only if the long ones start first: each test's duration is taken from
// earlier runs of the same tree, or guessed from the catalogue's slow flag.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "catalogue.h"
#include "job_loop.h"
#include "pacer.h"

namespace posixrt {

using Durations = std::map<std::string, double>;

// The durations file of a tree: "<test id>\t<seconds>" lines.
Durations read_durations(const std::string& path);
// Writes atomically (temporary file, then rename); false on failure.
bool write_durations(const std::string& path, const Durations&);

constexpr double kGuessSlow = 3.0;
constexpr double kGuessQuick = 0.05;

// The new estimate after a test took `measured` seconds. A run on a busy
// machine only ever makes a test look slower, so a shorter time is taken at
// once and a longer one only half-way.
double next_estimate(const Durations&, const std::string& id, double measured);

double expected_seconds(const std::string& id, const Durations&, const Catalogue&);

bool uses_message_queues(const std::string& id, const Catalogue&);

struct Job {
  std::string id;
  int run = 1;  // 1..repeat
  bool mqueue = false;
  std::size_t tree = 0;  // which build tree, when one run covers several
};

// A job with the seconds it is expected to take.
struct Estimate {
  double seconds;
  Job job;
};

class Schedule {
 public:
  // Every (test, run) pair, longest expected first.
  Schedule(const std::vector<std::string>& ids, int repeat, const Durations&, const Catalogue&,
           int mqueue_limit);
  // Jobs of any trees: all first runs, then all second runs and so on; within
  // a run longest expected first, and of equal ones the first given.
  Schedule(std::vector<Estimate> jobs, int mqueue_limit);

  // The next job that may start now, or nullptr when none may.
  const Job* next();
  void finished(const Job&);
  bool empty() const { return pending_.empty(); }
  std::vector<Job> remaining() const { return pending_; }

 private:
  std::vector<Job> pending_;
  int mqueue_limit_;
  int mqueue_running_ = 0;
  Job taken_;
};

// The run's scheduler for the job loop: the order and message-queue bound of
// a Schedule, paced by the --jobs bound and the start-up burst.
class RunScheduler : public JobScheduler {
 public:
  RunScheduler(std::vector<Estimate> jobs, int mqueue_limit, Pacer pacer);

  std::optional<std::size_t> next(std::size_t running) override;
  void finished(std::size_t job) override;
  bool empty() const override { return schedule_.empty(); }
  double wake_in() const override { return pacer_.wake_in(); }

  // A job handed out by next().
  const Job& job(std::size_t handed) const { return handed_[handed]; }
  // The jobs never handed out.
  std::vector<Job> remaining() const { return schedule_.remaining(); }

 private:
  Schedule schedule_;
  Pacer pacer_;
  std::vector<Job> handed_;
};

}  // namespace posixrt
