#include "schedule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "files.h"

namespace posixrt {
namespace {

Catalogue sample_catalogue() {
  return parse_catalogue(
      "clock_gettime/3-1\tclock_gettime\tclock\tyes\tx\n"
      "sigaction/1-1\tsigaction\tsignal\tno\tx\n"
      "mq_open/2-2\tmq_open\tmqueue\tno\tx\n"
      "mq_open/2-3\tmq_open\tmqueue\tno\tx\n"
      "mq_unlink/1-1\tmq_unlink\tmqueue\tno\tx\n");
}

std::vector<std::string> drain(Schedule& s) {
  std::vector<std::string> order;
  while (const Job* j = s.next()) {
    order.push_back(j->id + "#" + std::to_string(j->run));
    s.finished(*j);
  }
  return order;
}

TEST(Schedule, LongestFirstFromHistoryElseFromTheSlowFlag) {
  Catalogue cat = sample_catalogue();
  Schedule first({"sigaction/1-1", "clock_gettime/3-1", "mq_open/2-2"}, 1, {}, cat, 0);
  EXPECT_EQ(drain(first)[0], "clock_gettime/3-1#1");

  Durations d = {{"sigaction/1-1", 9.0}, {"clock_gettime/3-1", 4.0}};
  Schedule later({"sigaction/1-1", "clock_gettime/3-1", "mq_open/2-2"}, 2, d, cat, 0);
  EXPECT_EQ(drain(later),
            (std::vector<std::string>{"sigaction/1-1#1", "clock_gettime/3-1#1", "mq_open/2-2#1",
                                      "sigaction/1-1#2", "clock_gettime/3-1#2", "mq_open/2-2#2"}));
}

TEST(Schedule, MessageQueueTestsAreBounded) {
  Catalogue cat = sample_catalogue();
  Schedule s({"mq_open/2-2", "mq_open/2-3", "mq_unlink/1-1", "sigaction/1-1"}, 1, {}, cat, 2);
  std::vector<Job> taken;
  while (const Job* j = s.next()) taken.push_back(*j);
  // Two queue tests and the signal test may start; the third queue test waits.
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_FALSE(s.empty());
  s.finished(taken[0]);
  const Job* j = s.next();
  ASSERT_TRUE(j);
  EXPECT_EQ(j->id, "mq_unlink/1-1");
  EXPECT_TRUE(s.empty());
}

TEST(Schedule, JobsOfSeveralTreesShareOneOrderAndOneQueueBound) {
  auto job = [](const char* id, int run, bool mq, std::size_t tree) {
    return Job{id, run, mq, tree};
  };
  Schedule s({{0.1, job("sigaction/1-1", 1, false, 0)},
              {4.0, job("clock_gettime/3-1", 1, false, 1)},
              {9.0, job("sigaction/1-1", 2, false, 1)},
              {0.2, job("mq_open/2-2", 1, true, 0)},
              {0.2, job("mq_open/2-2", 1, true, 1)},
              {4.0, job("clock_gettime/3-1", 1, false, 0)}},
             1);
  std::vector<std::string> order;
  std::vector<Job> mq;
  while (const Job* j = s.next()) {
    order.push_back(j->id + "@" + std::to_string(j->tree) + "#" + std::to_string(j->run));
    if (j->mqueue)
      mq.push_back(*j);
    else
      s.finished(*j);
  }
  // Second runs after every first run; equal estimates in the order given;
  // one queue test at a time over both trees.
  EXPECT_EQ(order, (std::vector<std::string>{"clock_gettime/3-1@1#1", "clock_gettime/3-1@0#1",
                                             "mq_open/2-2@0#1", "sigaction/1-1@0#1",
                                             "sigaction/1-1@1#2"}));
  ASSERT_EQ(mq.size(), 1u);
  s.finished(mq[0]);
  const Job* j = s.next();
  ASSERT_TRUE(j);
  EXPECT_EQ(j->tree, 1u);
  EXPECT_TRUE(s.empty());
}

TEST(Durations, WrittenAndReadBack) {
  std::string path = "/tmp/posixrt-durations-test-" + std::to_string(getpid());
  Durations d = {{"a/1-1", 0.25}, {"b/2-1", 4}};
  ASSERT_TRUE(write_durations(path, d));
  EXPECT_EQ(read_durations(path), d);
  // A line past the bound is no duration; nothing past the last line read.
  std::string text = "a/1-1\t" + std::string(kListLineBytes, '1') + "\nb/2-1\t3\n";
  for (std::size_t i = 0; i < kListLines; ++i) text += "#\n";
  text += "c/3-1\t5\n";
  { std::ofstream(path) << text; }
  EXPECT_EQ(read_durations(path), (Durations{{"b/2-1", 3}}));
  unlink(path.c_str());
  EXPECT_TRUE(read_durations(path).empty());
}

}  // namespace
}  // namespace posixrt

namespace posixrt {
namespace {

TEST(Durations, EstimateFallsAtOnceAndRisesHalfWay) {
  Durations d = {{"a/1-1", 2.0}};
  EXPECT_EQ(next_estimate(d, "a/1-1", 0.5), 0.5);
  EXPECT_EQ(next_estimate(d, "a/1-1", 4.0), 3.0);
  EXPECT_EQ(next_estimate(d, "b/1-1", 4.0), 4.0);
}

// The run's scheduler answers the job loop: the order and queue bound of its
// Schedule, and the --jobs bound of its Pacer, each on its own.
TEST(RunScheduler, QueueBoundAndJobsBoundBothHold) {
  std::vector<Estimate> jobs = {{3, {"mq_open/2-2", 1, true, 0}},
                                {2, {"mq_open/2-3", 1, true, 0}},
                                {1, {"sigaction/1-1", 1, false, 0}}};
  RunScheduler s(jobs, /*mqueue_limit=*/1, Pacer(/*jobs=*/2, /*burst=*/0));
  auto a = s.next(0);
  ASSERT_TRUE(a);
  EXPECT_EQ(s.job(*a).id, "mq_open/2-2");
  auto b = s.next(1);  // the other queue test must wait: the quick one goes
  ASSERT_TRUE(b);
  EXPECT_EQ(s.job(*b).id, "sigaction/1-1");
  EXPECT_FALSE(s.next(2));  // two running: the jobs bound
  s.finished(*b);
  EXPECT_FALSE(s.next(1));  // a slot, but the queue bound still holds
  EXPECT_FALSE(s.empty());
  s.finished(*a);
  auto c = s.next(0);
  ASSERT_TRUE(c);
  EXPECT_EQ(s.job(*c).id, "mq_open/2-3");
  EXPECT_TRUE(s.empty());
  EXPECT_TRUE(s.remaining().empty());
}

}  // namespace
}  // namespace posixrt
