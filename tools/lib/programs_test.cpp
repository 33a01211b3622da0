/*
 * Tests the name rules against a table of strings, then tests discovery on a fixed tree and on a
 * temporary suite built on the spot. The temporary suite mixes programs with and without an
 * execute bit, a directory with a program's name, and files whose names are close to a program's
 * but wrong. The suite is then removed to show that a missing directory yields an empty list.
 */
#include "programs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace posixrt {
namespace {

namespace fs = std::filesystem;

// Every string is judged by all three predicates, so each case also pins what the string is not:
// an id is neither an interface name nor a program name.
TEST(Programs, NamesOfInterfacesProgramsAndIds) {
  struct Case {
    const char* text;
    bool interface, program, id;
  } cases[] = {
      {"sigaction", true, false, false},   {"mq_open", true, false, false},
      {"clock_nanosleep2", true, false, false}, {"CMakeFiles", false, false, false},
      {"4-58", false, true, false},        {"4-", false, false, false},
      {"-1", false, false, false},         {"4-5-8", false, false, false},
      {"4-5a", false, false, false},       {"4-58.o", false, false, false},
      {"sigaction/4-58", false, false, true}, {"Sig/4-58", false, false, false},
      {"sigaction/4_58", false, false, false}, {"/4-58", false, false, false},
      {"sigaction/4-58/", false, false, false}, {"", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_interface_name(c.text), c.interface) << c.text;
    EXPECT_EQ(is_program_name(c.text), c.program) << c.text;
    EXPECT_EQ(is_test_id(c.text), c.id) << c.text;
  }
}

TEST(Programs, DiscoveryGoesByNameNotByExecuteBit) {
  auto programs = discover_programs(std::string(POSIXRT_FAKE_TREE) + "/suite");
  EXPECT_NE(std::find(programs.begin(), programs.end(), "fake/1-1"), programs.end());
  EXPECT_NE(std::find(programs.begin(), programs.end(), "mq_fake/1-1"), programs.end());
  EXPECT_TRUE(std::is_sorted(programs.begin(), programs.end()));
  // No id may come from CMakeFiles, because its capital letters fail the interface name rule.
  for (const auto& id : programs) EXPECT_EQ(id.find("CMakeFiles"), std::string::npos);

  // The pid in the name keeps the directories of concurrent test processes apart.
  fs::path suite = fs::temp_directory_path() / ("posixrt-discover-" + std::to_string(getpid()));
  fs::create_directories(suite / "x");
  fs::create_directories(suite / "CMakeFiles");
  fs::create_directories(suite / "x/9-9");  // a directory is no program
  for (const char* name : {"x/1-1", "x/2-1", "x/notes.txt", "x/3-1.o", "CMakeFiles/1-1"})
    std::ofstream(suite / name) << "";
  // x/1-1 gets read, write and execute for its owner and x/2-1 only read and write, yet both must
  // be listed: discovery ignores the execute bit.
  fs::permissions(suite / "x/1-1", fs::perms::owner_all);
  fs::permissions(suite / "x/2-1", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(discover_programs(suite.string()), (std::vector<std::string>{"x/1-1", "x/2-1"}));
  EXPECT_TRUE(is_executable((suite / "x/1-1").string()));
  if (geteuid() != 0) {
    EXPECT_FALSE(is_executable((suite / "x/2-1").string()));
  }
  fs::remove_all(suite);
  // Once the suite is removed its directory is missing; discovery reports no error, only an empty
  // list.
  EXPECT_TRUE(discover_programs(suite.string()).empty());
}

}  // namespace
}  // namespace posixrt
