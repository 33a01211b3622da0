// Running the tests of one or more build trees under one scheduler: every
// (tree, test, run) job is ordered longest first and handed to the job loop;
// each result is assembled into its record as it comes in.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "assemble.h"
#include "catalogue.h"
#include "record.h"
#include "schedule.h"
#include "target.h"

namespace posixrt {

struct ExecTree {
  Target target;
  Catalogue catalogue;
  Durations durations;            // read before, updated by the run
  std::vector<std::string> ids;   // the tests to run
};

struct ExecSettings {
  std::size_t jobs = 0;       // 0: no bound but the number of jobs
  int start_burst = 8;        // jobs in their first 50 ms at once
  int mqueue_jobs = 2;        // message-queue tests at once, over all trees
  double timeout = 60;        // seconds, already multiplied
  std::size_t output_cap = 1 << 20;
  int repeat = 1;
  bool watch_queues = false;  // look for message queues left behind
};

struct ExecHooks {
  std::function<void(std::size_t tree, const Job&)> started;
  std::function<void(std::size_t tree, Record)> finished;
};

// Runs every job; each record goes to hooks.finished as it comes in (and,
// when the run is interrupted, one NOTRUN record for each job not started).
// Returns the interrupting signal, or 0.
int execute(std::vector<ExecTree>& trees, const ExecSettings&, const ExecHooks&);

}  // namespace posixrt
