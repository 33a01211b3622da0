/*
 * Tests name_holds_pid on names where the pid is a prefix, a suffix, somewhere else, or not alone
 * after the last '_', and tests remove_leaked_queues on an ordinary directory.
 */
#include "mqueue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace posixrt {
namespace {

TEST(MqueueLeaks, PidIsTheNumberAfterTheLastUnderscore) {
  struct Case {
    const char* name;
    pid_t pid;
    bool holds;
  } cases[] = {
      {"mq_open_12-1_4321", 4321, true}, {"mq_open_12-1_4321", 432, false},
      {"mq_open_12-1_4321", 321, false}, {"4321_queue", 4321, false},
      {"q43210", 4321, false},           {"mq_open_12-1_4321", 12, false},
      {"mq_4321_77", 4321, false},       {"mq_4321_", 4321, false},
      {"mq_4321x", 4321, false},         {"4321", 4321, false},
      {"no digits", 1, false},
  };
  // The 432 and 321 cases fail because the whole tail after the last '_' must match, not just part
  // of it.
  for (const auto& c : cases) EXPECT_EQ(name_holds_pid(c.name, c.pid), c.holds) << c.name;
}

TEST(MqueueLeaks, RemovesOnlyThatProcesssQueues) {
  // An ordinary directory stands in for the queue file system.
  auto dir = std::filesystem::temp_directory_path() / ("posixrt-mq-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // other_777_x has 777 but not at the end, and mq_open_2-2_7777 ends in digits that merely start
  // with 777; only the first name should be removed.
  for (const char* n : {"mq_open_2-2_777", "mq_open_2-2_7777", "other_777_x"})
    std::ofstream(dir / n) << "";
  auto leaks = remove_leaked_queues(dir.string(), 777);
  EXPECT_EQ(leaks, (std::vector<std::string>{"/mq_open_2-2_777"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "other_777_x"));
  EXPECT_TRUE(std::filesystem::exists(dir / "mq_open_2-2_7777"));
  EXPECT_FALSE(std::filesystem::exists(dir / "mq_open_2-2_777"));
  std::filesystem::remove_all(dir);
  // Once removed, the path is no mqueue mount, and scanning it yields an empty list rather than an
  // error.
  EXPECT_FALSE(mqueue_fs_mounted(dir.string()));
  EXPECT_TRUE(remove_leaked_queues(dir.string(), 777).empty());
}

}  // namespace
}  // namespace posixrt
