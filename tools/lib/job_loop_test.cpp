/*
 * Tests Pacer's bounds on running and starting jobs, and run_jobs with InOrder. The run_jobs
 * checks are that every job finishes exactly once, that concurrency reaches but never passes the
 * scheduler's bound, that a rejected job reports its reason, and that an empty set returns at
 * once.
 */
#include "job_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pacer.h"

namespace posixrt {
namespace {

TEST(Pacer, BoundsRunningJobsAndTheStartBurst) {
  // At most 3 running and no burst bound: with 2 running another may start, with 3 it may not.
  Pacer jobs(3, 0);
  EXPECT_TRUE(jobs.may_start(2));
  EXPECT_FALSE(jobs.may_start(3));
  EXPECT_LT(jobs.wake_in(), 0);  // nothing starting: only an ending job frees a slot

  // No bound on running, and at most 2 starts within a second; the running count of 100 plays no
  // part.
  Pacer burst(0, 2, std::chrono::milliseconds(1000));
  EXPECT_TRUE(burst.may_start(100));
  burst.started(0);
  burst.started(1);
  EXPECT_FALSE(burst.may_start(0));
  // The oldest start plus its 1000 ms window is less than a second away.
  EXPECT_GT(burst.wake_in(), 0);
  EXPECT_LE(burst.wake_in(), 1.0);
  burst.finished(0);  // a job that ended is no longer starting
  EXPECT_TRUE(burst.may_start(0));

  // A 10 ms window: the 30 ms sleep outlasts it, so may_start drops job 7 from the starting set.
  Pacer window(0, 1, std::chrono::milliseconds(10));
  window.started(7);
  EXPECT_FALSE(window.may_start(0));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(window.may_start(0));  // out of its first moments
}

TEST(JobLoop, RunsEveryJobOnceWithinTheSchedulersBound) {
  // Jobs 0..5: job 3 is refused before it starts, the others print their index.
  InOrder scheduler(6, 2);
  std::size_t running = 0, most = 0;
  std::vector<int> seen(6, 0);
  std::vector<RunResult> results(6);
  JobHooks hooks;
  hooks.prepare = [](std::size_t job) {
    JobStart s;
    if (job == 3) s.rejected = "not this one";
    // Each job sleeps 50 ms so that two of them overlap and the running count reaches the bound of
    // 2.
    s.request.argv = {"/bin/sh", "-c", "sleep 0.05; echo " + std::to_string(job)};
    return s;
  };
  // running goes up on each start and down on each finish, so most is the highest concurrency
  // seen; the rejected job 3 is counted too.
  hooks.started = [&](std::size_t) { most = std::max(most, ++running); };
  hooks.finished = [&](std::size_t job, RunResult r, int interrupt) {
    --running;
    ++seen[job];
    EXPECT_EQ(interrupt, 0);
    results[job] = std::move(r);
  };
  EXPECT_EQ(run_jobs(scheduler, hooks), 0);
  EXPECT_EQ(seen, std::vector<int>(6, 1));
  EXPECT_EQ(most, 2u);
  EXPECT_EQ(scheduler.remaining(), 0u);
  for (std::size_t j = 0; j < 6; ++j) {
    SCOPED_TRACE(j);
    if (j == 3) {
      // Job 3's argv is set but never spawned; its result is built from the rejected text.
      EXPECT_FALSE(results[j].started);
      EXPECT_EQ(results[j].start_error, "not this one");
    } else {
      EXPECT_TRUE(results[j].exited);
      EXPECT_EQ(results[j].out, std::to_string(j) + "\n");
    }
  }
}

TEST(JobLoop, NoJobsEndsAtOnce) {
  InOrder scheduler(0, 2);
  JobHooks hooks;
  hooks.prepare = [](std::size_t) { return JobStart{}; };
  hooks.finished = [](std::size_t, RunResult, int) { ADD_FAILURE() << "no job to finish"; };
  EXPECT_EQ(run_jobs(scheduler, hooks), 0);
}

}  // namespace
}  // namespace posixrt
