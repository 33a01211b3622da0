/*
 * Writes scratch files beside a real program from the fake tree and checks check_loadable's
 * verdict and message for each of them, then checks usual_machine's majority count.
 */
#include "loadable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace posixrt {
namespace {

namespace fs = std::filesystem;

TEST(Loadable, OnlyAnElfFileForTheTreesMachineIsLoadable) {
  fs::path dir = fs::temp_directory_path() / ("posixrt-loadable-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string good = std::string(POSIXRT_FAKE_TREE) + "/suite/fake/1-1";
  auto machine = elf_machine(good);
  ASSERT_TRUE(machine) << machine.error();
  int native = *machine;
  ASSERT_GT(native, 0);

  std::ifstream in(good, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A copy of the real program with only e_machine changed to a different machine. The new value
  // is written as little-endian, with its high byte zeroed.
  std::string other = bytes;
  other[18] = static_cast<char>(native == 40 ? 62 : 40);  // 40 ARM, 62 x86-64
  other[19] = 0;
  // "short" has 3 bytes, fewer than the 4-byte magic; "header" has the magic but only 6 of the 20
  // header bytes read.
  struct File {
    const char* name;
    std::string content;
  } files[] = {{"other", other}, {"text", "#!/bin/sh\nexit 0\n"}, {"short", "\177EL"},
               {"header", "\177ELF\1\1"}, {"empty", ""}};
  for (const auto& f : files) std::ofstream(dir / f.name, std::ios::binary) << f.content;

  struct Case {
    std::string path;
    int machine;
    const char* error;  // "" loadable, else the end of the message
  } cases[] = {
      {good, native, ""},
      {good, -1, ""},
      {(dir / "other").string(), native, ", the tree's programs for " },
      {(dir / "other").string(), -1, ""},
      {(dir / "text").string(), native, ": not an ELF file"},
      {(dir / "short").string(), native, ": not an ELF file"},
      {(dir / "header").string(), native, ": not a whole ELF header"},
      {(dir / "empty").string(), native, ": not an ELF file"},
      {(dir / "missing").string(), native, ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Status loadable = check_loadable(c.path, c.machine);
    // An empty expected ending means loadable. Otherwise the message must start with the path and
    // contain the ending.
    if (*c.error == '\0') {
      EXPECT_TRUE(loadable) << loadable.error();
    } else {
      ASSERT_FALSE(loadable);
      const std::string& got = loadable.error();
      EXPECT_EQ(got.rfind(c.path + ":", 0), 0u) << got;
      EXPECT_NE(got.find(c.error), std::string::npos) << got;
    }
  }
  // Two files for the native machine outnumber one for the other machine, and the text file adds
  // nothing to the count.
  EXPECT_EQ(usual_machine({good, good, (dir / "other").string(), (dir / "text").string()}), native);
  EXPECT_EQ(usual_machine({(dir / "text").string()}), -1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace posixrt
