/*
 * Builds a test's Record from its job, the catalogue and what the run did. blank_record fills in
 * identity from the catalogue. assemble_record adds judge's verdict, the exit facts, the output
 * and any leaked message queues, joining extra reasons with "; ". update_duration keeps the time
 * estimate only for complete runs.
 */
#include "assemble.h"

#include "mqueue.h"
#include "verdict.h"

namespace posixrt {

Record blank_record(const Job& job, const Catalogue& cat) {
  Record r;
  r.id = job.id;
  r.run = job.run;
  if (const CatalogueEntry* e = cat.find(job.id)) {
    r.interface = e->interface;
    r.subsystem = e->subsystem;
    r.assertion = e->assertion;
  } else {
    // Not in the catalogue: the interface is the id up to its first '/', so "kill/4-1" gives
    // "kill". An id with no '/' is used whole.
    r.interface = job.id.substr(0, job.id.find('/'));
  }
  return r;
}

static void add_reason(Record& r, const std::string& why) {
  r.reason += std::string(r.reason.empty() ? "" : "; ") + why;
}

Record assemble_record(const Job& job, const Catalogue& cat, RunResult result,
                       const AssemblyRules& rules, int interrupt) {
  Record r = blank_record(job, cat);
  Judgement j = judge(result, rules.timeout, interrupt, rules.emulated);
  r.verdict = j.verdict;
  r.reason = j.reason;
  // -1 stands for no normal exit.
  r.exit_status = result.exited ? result.exit_status : -1;
  // A stop signal takes precedence over the terminating signal.
  r.signal = result.stop_signal ? result.stop_signal : result.term_signal;
  r.seconds = result.seconds;
  r.pid = result.started ? result.pid : 0;
  r.out = std::move(result.out);
  r.err = std::move(result.err);
  r.out_truncated = result.out_truncated;
  r.err_truncated = result.err_truncated;
  if (r.out_truncated || r.err_truncated)
    add_reason(r, "output cut at " + std::to_string(rules.output_cap) + " bytes per stream");
  // Queues are matched by pid, so they are looked for only when the program started.
  if (rules.watch_queues && result.started) r.leaks = remove_leaked_queues(kMqueueDir, result.pid);
  if (!r.leaks.empty())
    add_reason(r, "left " + std::to_string(r.leaks.size()) + " message queue(s) behind");
  return r;
}

void update_duration(Durations& durations, const Job& job, const RunResult& result) {
  // A timed-out, interrupted or never-started run leaves the estimate as it was.
  if (!result.timed_out && !result.interrupted && result.started)
    durations[job.id] = next_estimate(durations, job.id, result.seconds);
}

}  // namespace posixrt
