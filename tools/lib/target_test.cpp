/*
 * Tests how a tree's target file is read and how a program is started from it. parse_target reads
 * one "key value" line per fact, and read_target reads the file inside a tree directory. Relative
 * paths are resolved against the tree, and the emulator line is split on blanks into argv words.
 * launch_command puts the emulator words ahead of the program. Guest variables go to the emulator
 * as "-E" arguments, or into a copy of our own environment when the program runs natively.
 */
#include "target.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace posixrt {
namespace {

// Every key is read, and the emulator line becomes separate words.
TEST(Target, ReadsEveryLine) {
  auto t = parse_target(
      "target arm-musl\nlibc musl\nemulator /usr/bin/qemu-arm -L /x\nsuite /b/suite\n"
      "faultlib /b/libf.so\n",
      "/b");
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ(t->name, "arm-musl");
  EXPECT_EQ(t->libc, "musl");
  EXPECT_EQ(t->emulator, (std::vector<std::string>{"/usr/bin/qemu-arm", "-L", "/x"}));
  EXPECT_EQ(t->suite_dir, "/b/suite");
  EXPECT_EQ(t->faultlib, "/b/libf.so");
  // program_path joins suite_dir and the test id with a '/'.
  EXPECT_EQ(program_path(*t, "sigaction/1-1"), "/b/suite/sigaction/1-1");
}

TEST(Target, EmptyEmulatorMeansNative) {
  // "emulator " with nothing after it gives an empty argv, meaning the program runs natively.
  auto t = parse_target("target host\nlibc glibc\nemulator \nsuite /s\n", "/b");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->emulator.empty());
}

TEST(Target, RelativePathsAreTakenFromTheTreeAndTheEmulatorCanBeReplaced) {
  // The relative suite and faultlib lines are resolved against the tree argument, so a copied tree
  // works from its new place.
  auto t = parse_target("target arm-musl\nlibc musl\nemulator \nsuite suite\nfaultlib lib/f.so\n",
                        "/copied/here");
  ASSERT_TRUE(t);
  EXPECT_EQ(program_path(*t, "kill/4-1"), "/copied/here/suite/kill/4-1");
  EXPECT_EQ(t->faultlib, "/copied/here/lib/f.so");
  // Extra blanks at the ends and between words are dropped. There is no quoting, so "/sys root"
  // becomes two words.
  set_emulator(*t, " qemu-arm  -L /sys root ");
  EXPECT_EQ(t->emulator, (std::vector<std::string>{"qemu-arm", "-L", "/sys", "root"}));
  EXPECT_EQ(launch_command(*t, "/p").argv,
            (std::vector<std::string>{"qemu-arm", "-L", "/sys", "root", "/p"}));
  // An empty string clears the emulator, and the target is native again.
  set_emulator(*t, "");
  EXPECT_TRUE(t->emulator.empty());
}

TEST(Target, ARelativeTreeOrRelativeLinesGiveAbsolutePaths) {
  // Programs run in a scratch directory, so nothing may stay relative to ours.
  namespace fs = std::filesystem;
  // The pid goes into the name, so concurrent test processes use separate directories.
  fs::path base = fs::temp_directory_path() / ("posixrt-target-test-" + std::to_string(getpid()));
  fs::create_directories(base / "t");
  std::ofstream(base / "t/posixrt-target.txt")
      << "target x\nlibc musl\nemulator \nsuite suite\nfaultlib lib/f.so\n";
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  // The three tree spellings below are relative, so they resolve against base.
  ASSERT_EQ(chdir(base.c_str()), 0);
  for (const char* tree : {"t", "./t/", "t/../t"}) {
    SCOPED_TRACE(tree);
    auto t = read_target(tree);
    ASSERT_TRUE(t) << t.error();
    // The tree comes back absolute and normalised, with no "./", trailing '/' or "..".
    EXPECT_EQ(t->tree, (base / "t").string());
    EXPECT_EQ(program_path(*t, "kill/4-1"), (base / "t/suite/kill/4-1").string());
    EXPECT_EQ(t->faultlib, (base / "t/lib/f.so").string());
  }
  ASSERT_EQ(chdir(here), 0);
  fs::remove_all(base);
}

// A matrix groups columns by these facts; a tree configured before they were
// written still reads, with nothing known and not booted.
TEST(Target, ReleaseAbiAndBootedAreReadAndMayBeAbsent) {
  // Reads the version and abi lines, and "booted yes" sets booted.
  auto t = parse_target(
      "target arm-musl-linux\nlibc musl\nversion 1.2.3\nabi armhf\nbooted yes\n"
      "emulator qemu-arm\nsuite /s\n",
      "/b");
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ(t->version, "1.2.3");
  EXPECT_EQ(t->abi, "armhf");
  EXPECT_TRUE(t->booted);
  // "booted no" gives false, and a file with no emulator line at all is accepted.
  auto user = parse_target("target x\nlibc musl\nbooted no\nsuite /s\n", "/b");
  ASSERT_TRUE(user) << user.error();
  EXPECT_FALSE(user->booted);
  // Without version, abi and booted lines, version and abi are empty and booted is false.
  auto old = parse_target("target host\nlibc glibc\nemulator \nsuite /s\nfaultlib /f.so\n", "/b");
  ASSERT_TRUE(old) << old.error();
  EXPECT_EQ(old->version, "");
  EXPECT_EQ(old->abi, "");
  EXPECT_FALSE(old->booted);
  // Only "yes" and "no" are accepted, and the error names the line it came from.
  auto bad = parse_target("target x\nsuite /s\nbooted 1\n", "/b");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "line 3: booted '1'; expected yes or no");
}

TEST(Target, MissingTargetOrSuiteIsAnError) {
  // No target line is reported even though a suite line is present.
  auto no_target = parse_target("libc musl\nsuite /s\n", "/b");
  ASSERT_FALSE(no_target);
  EXPECT_EQ(no_target.error(), "no 'target' line");
  auto no_suite = parse_target("target host\n", "/b");
  ASSERT_FALSE(no_suite);
  EXPECT_EQ(no_suite.error(), "no 'suite' line");
  // The error carries the full path of the file inside the tree, so the user sees what was looked
  // for.
  auto missing = read_target("/nonexistent-tree");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("/nonexistent-tree/posixrt-target.txt"), std::string::npos);
}

TEST(Target, GuestEnvironmentGoesThroughTheEmulatorOrIntoOurs) {
  Target emu;
  emu.emulator = {"qemu-arm"};
  // Under an emulator each guest variable becomes "-E NAME=VALUE" before the program, and the env
  // list stays empty.
  Launch l = launch_command(emu, "/p", {"LD_PRELOAD=/f.so", "POSIXRT_FAULTS=x"});
  EXPECT_EQ(l.argv, (std::vector<std::string>{"qemu-arm", "-E", "LD_PRELOAD=/f.so", "-E",
                                              "POSIXRT_FAULTS=x", "/p"}));
  EXPECT_TRUE(l.env.empty());

  Target native;
  // An old value is set first, so the test can show that the new value replaces it rather than
  // appearing twice.
  setenv("POSIXRT_FAULTS", "old", 1);
  l = launch_command(native, "/p", {"POSIXRT_FAULTS=new"});
  EXPECT_EQ(l.argv, (std::vector<std::string>{"/p"}));
  // Counts the entries with this prefix; exactly one must be there, and it must hold the new
  // value.
  int seen = 0;
  for (const auto& kv : l.env) {
    if (kv.rfind("POSIXRT_FAULTS=", 0) == 0) {
      ++seen;
      EXPECT_EQ(kv, "POSIXRT_FAULTS=new");
    }
  }
  EXPECT_EQ(seen, 1);
  // The env list is a full copy of our environment with the override applied, so it holds more
  // than the one entry.
  EXPECT_GT(l.env.size(), 1u) << "the rest of our environment is kept";
  unsetenv("POSIXRT_FAULTS");

  // A native run with no guest variables leaves the env list empty.
  EXPECT_TRUE(launch_command(native, "/p").env.empty());
}

}  // namespace
}  // namespace posixrt
