// Turning what a program did into its record: the verdict and its reason,
// the output, and the message queues it left behind (removed as they are
// found, so that the next test does not find the queue budget spent).
#pragma once

#include <cstddef>

#include "catalogue.h"
#include "record.h"
#include "schedule.h"
#include "spawn.h"

namespace posixrt {

// A record carrying only what the catalogue says about a job.
Record blank_record(const Job&, const Catalogue&);

struct AssemblyRules {
  double timeout = 60;             // the seconds a program was given
  std::size_t output_cap = 1 << 20;
  bool emulated = false;           // started under an emulator
  bool watch_queues = false;       // look for (and remove) queues left behind
};

// interrupt: the signal that ended the run, when the program was killed for it.
Record assemble_record(const Job&, const Catalogue&, RunResult, const AssemblyRules&,
                       int interrupt);

// The tree's duration estimate after this result; a run cut short says
// nothing about how long the test takes.
void update_duration(Durations&, const Job&, const RunResult&);

}  // namespace posixrt
