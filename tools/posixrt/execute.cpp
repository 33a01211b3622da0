#include "execute.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "loadable.h"
#include "mqueue_leaks.h"
#include "spawn.h"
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
    r.interface = job.id.substr(0, job.id.find('/'));
  }
  return r;
}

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
  for (std::size_t t = 0; t < trees.size(); ++t) {
    if (trees[t].target.emulator.empty()) continue;
    std::vector<std::string> paths;
    for (const auto& id : trees[t].ids) paths.push_back(program_path(trees[t].target, id));
    machines[t] = usual_machine(paths);
  }
  std::size_t jobs = s.jobs > 0 ? s.jobs : estimates.size();
  Schedule schedule(std::move(estimates), s.mqueue_jobs);
  std::map<int, Job> by_handle;

  auto collect = [&](std::vector<Supervisor::Finished> finished, int interrupt) {
    for (auto& f : finished) {
      Job job = by_handle[f.handle];
      by_handle.erase(f.handle);
      schedule.finished(job);
      ExecTree& tree = trees[job.tree];
      Record r = blank_record(job, tree.catalogue);
      Judgement j = judge(f.result, s.timeout, interrupt, !tree.target.emulator.empty());
      r.verdict = j.verdict;
      r.reason = j.reason;
      r.exit_status = f.result.exited ? f.result.exit_status : -1;
      r.signal = f.result.stop_signal ? f.result.stop_signal : f.result.term_signal;
      r.seconds = f.result.seconds;
      r.pid = f.result.started ? f.result.pid : 0;
      r.out = std::move(f.result.out);
      r.err = std::move(f.result.err);
      r.out_truncated = f.result.out_truncated;
      r.err_truncated = f.result.err_truncated;
      if (r.out_truncated || r.err_truncated)
        r.reason += std::string(r.reason.empty() ? "" : "; ") + "output cut at " +
                    std::to_string(s.output_cap) + " bytes per stream";
      if (s.watch_queues && f.result.started) r.leaks = remove_leaked_queues(kMqueueDir, f.result.pid);
      if (!r.leaks.empty())
        r.reason += std::string(r.reason.empty() ? "" : "; ") + "left " +
                    std::to_string(r.leaks.size()) + " message queue(s) behind";
      if (!f.result.timed_out && !f.result.interrupted && f.result.started)
        tree.durations[job.id] = next_estimate(tree.durations, job.id, r.seconds);
      if (hooks.finished) hooks.finished(job.tree, std::move(r));
    }
  };

  int interrupt = 0;
  {
    Supervisor sup(/*catch_interrupts=*/true);
    // Running tests are not bounded by the cores (most of them sleep), but
    // their start-up is mostly computation (an emulator's especially): only a
    // few may be in their first moments at once, so that a burst of starts
    // does not slow down the tests already under way.
    using Clock = std::chrono::steady_clock;
    const auto start_window = std::chrono::milliseconds(50);
    std::map<int, Clock::time_point> starting;
    for (;;) {
      interrupt = sup.interrupted();
      if (interrupt) break;
      auto now = Clock::now();
      for (auto it = starting.begin(); it != starting.end();)
        it = now - it->second >= start_window ? starting.erase(it) : std::next(it);
      while (sup.running() < jobs && starting.size() < static_cast<std::size_t>(s.start_burst)) {
        const Job* job = schedule.next();
        if (!job) break;
        const Target& target = trees[job->tree].target;
        std::string program = program_path(target, job->id);
        std::string unloadable =
            target.emulator.empty() ? "" : cannot_load(program, machines[job->tree]);
        Launch l = launch_command(target, program);
        SpawnRequest req;
        req.argv = l.argv;
        req.env = l.env;
        req.timeout_seconds = s.timeout;
        req.output_cap = s.output_cap;
        int handle = unloadable.empty() ? sup.start(req) : sup.reject(unloadable);
        by_handle[handle] = *job;
        starting[handle] = Clock::now();
        if (hooks.started) hooks.started(job->tree, *job);
      }
      if (sup.running() == 0 && schedule.empty()) break;
      double wait_for = -1;
      if (!starting.empty() && !schedule.empty()) {
        auto oldest = std::min_element(starting.begin(), starting.end(), [](auto& a, auto& b) {
                        return a.second < b.second;
                      })->second;
        wait_for = std::max(0.001, std::chrono::duration<double>(oldest + start_window - Clock::now()).count());
      }
      auto finished = sup.wait(wait_for);
      for (const auto& f : finished) starting.erase(f.handle);
      collect(std::move(finished), 0);
    }
    if (interrupt) collect(sup.kill_all(), interrupt);
  }
  if (interrupt) {
    for (const Job& job : schedule.remaining()) {
      Record r = blank_record(job, trees[job.tree].catalogue);
      r.reason = "not started: run interrupted by " + signal_name(interrupt);
      if (hooks.finished) hooks.finished(job.tree, std::move(r));
    }
  }
  return interrupt;
}

}  // namespace posixrt
