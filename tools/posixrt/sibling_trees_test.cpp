#include "sibling_trees.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace posixrt {
namespace {

const std::vector<std::string> kNames = {"host", "host-musl", "arm-musl", "arm-glibc"};

TEST(SiblingTrees, TheConfiguredTreesBesideAHostTreeInTableOrder) {
  auto root = std::filesystem::temp_directory_path() /
              ("posixrt-siblings-" + std::to_string(getpid()));
  // Configured: ci-host, ci-arm-glibc, ci-arm-musl; not: ci-host-musl (no
  // description), and other-arm-musl has another prefix.
  for (const char* dir : {"ci-host", "ci-arm-glibc", "ci-arm-musl", "other-arm-musl"}) {
    std::filesystem::create_directories(root / dir);
    std::ofstream(root / dir / "posixrt-target.txt") << "target x\n";
  }
  std::filesystem::create_directories(root / "ci-host-musl");
  std::string r = root.string();
  EXPECT_EQ(sibling_trees(r + "/ci-host", kNames),
            (std::vector<std::string>{r + "/ci-host", r + "/ci-arm-musl", r + "/ci-arm-glibc"}));
  // A tree that is not a host tree stands alone, configured or not.
  EXPECT_EQ(sibling_trees(r + "/ci-arm-musl", kNames), std::vector<std::string>{r + "/ci-arm-musl"});
  EXPECT_EQ(sibling_trees("/nowhere/tree", kNames), std::vector<std::string>{"/nowhere/tree"});
  // A host tree with nothing configured beside it gives nothing to run.
  EXPECT_TRUE(sibling_trees(r + "/unbuilt-host", kNames).empty());
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace posixrt
