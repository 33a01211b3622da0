/*
 * Expands every tree into one job per (tree, run, test) with its expected seconds and hands them
 * all to one RunScheduler. run_jobs then drives three hooks, each looking the job up by its handed
 * index. prepare builds the command and, for emulated trees, rejects programs whose machine
 * differs from the tree's usual one. finished updates durations and turns the result into a Record
 * for the caller. After an interrupt, each job not started gets a blank record.
 */
#include "execute.h"

#include "job_loop.h"
#include "loadable.h"
#include "pacer.h"
#include "spawn.h"

namespace posixrt {

int execute(std::vector<ExecTree>& trees, const ExecSettings& s, const ExecHooks& hooks) {
  std::vector<Estimate> estimates;
  for (std::size_t t = 0; t < trees.size(); ++t) {
    const ExecTree& tree = trees[t];
    for (int run = 1; run <= s.repeat; ++run)
      for (const auto& id : tree.ids) {
        Job job{id, run, uses_message_queues(id, tree.catalogue), t};
        estimates.push_back({expected_seconds(id, tree.durations, tree.catalogue), job});
      }
  }
  // An emulator that cannot load a program reports it as the program's own
  // ending would be; find those before starting, as the kernel would natively.
  std::vector<int> machines(trees.size(), -1);
  // Native trees keep -1. An emulated tree's usual machine is judged from all its programs, and
  // prepare checks each program against it.
  for (std::size_t t = 0; t < trees.size(); ++t) {
    if (trees[t].target.emulator.empty()) continue;
    std::vector<std::string> paths;
    for (const auto& id : trees[t].ids) paths.push_back(program_path(trees[t].target, id));
    machines[t] = usual_machine(paths);
  }
  RunScheduler scheduler(std::move(estimates), s.mqueue_jobs,
                         Pacer(s.jobs, static_cast<std::size_t>(s.start_burst)));

  JobHooks loop;
  loop.prepare = [&](std::size_t handed) {
    const Job& job = scheduler.job(handed);
    const Target& target = trees[job.tree].target;
    std::string program = program_path(target, job.id);
    JobStart start;
    if (!target.emulator.empty()) {
      Status loadable = check_loadable(program, machines[job.tree]);
      // A rejected start carries the message; the launch request below is filled in all the same.
      if (!loadable) start.rejected = loadable.error();
    }
    Launch l = launch_command(target, program);
    start.request.argv = l.argv;
    start.request.env = l.env;
    start.request.timeout_seconds = s.timeout;
    start.request.output_cap = s.output_cap;
    return start;
  };
  loop.started = [&](std::size_t handed) {
    const Job& job = scheduler.job(handed);
    if (hooks.started) hooks.started(job.tree, job);
  };
  loop.finished = [&](std::size_t handed, RunResult result, int interrupt) {
    const Job& job = scheduler.job(handed);
    ExecTree& tree = trees[job.tree];
    AssemblyRules rules;
    rules.timeout = s.timeout;
    rules.output_cap = s.output_cap;
    rules.emulated = !tree.target.emulator.empty();
    rules.watch_queues = s.watch_queues;
    // Durations must be updated first, because result is moved into assemble_record on the next
    // line and cannot be read after.
    update_duration(tree.durations, job, result);
    Record r = assemble_record(job, tree.catalogue, std::move(result), rules, interrupt);
    if (hooks.finished) hooks.finished(job.tree, std::move(r));
  };
  int interrupt = run_jobs(scheduler, loop);
  if (interrupt) {
    for (const Job& job : scheduler.remaining()) {
      Record r = blank_record(job, trees[job.tree].catalogue);
      r.reason = "not started: run interrupted by " + signal_name(interrupt);
      if (hooks.finished) hooks.finished(job.tree, std::move(r));
    }
  }
  return interrupt;
}

}  // namespace posixrt
