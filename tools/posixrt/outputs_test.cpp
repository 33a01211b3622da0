/*
 * Tests check_outputs and write_outputs against a per-process temporary directory. The tests check
 * that the first unusable destination is the one refused, and that a write failure neither stops
 * later writes nor is reported twice.
 */
#include "outputs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "atomic_file.h"
#include "files.h"

namespace posixrt {
namespace {

// The directory name carries the pid, so separate test processes do not share a directory. It is
// removed with everything in it when the test ends.
struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("posixrt-outputs-" + std::to_string(getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Builds a single-file output whose writer always writes the given content, whatever path it is
// handed.
Output file(const std::string& option, const std::string& path, const std::string& content) {
  return {option, path, false,
          [content](const std::string& to) { return write_file_atomically(to, content); }};
}

TEST(Outputs, TheFirstUnusableDestinationIsRefusedBeforeAnythingRuns) {
  TempDir dir;
  // The --junit output has an empty path and still passes the check.
  std::vector<Output> fine = {file("--json", dir / "a.json", "{}"), file("--junit", "", "")};
  EXPECT_TRUE(check_outputs("run", fine));

  // --markdown also points at a directory, yet only --html is reported because it comes first.
  std::vector<Output> bad = {file("--json", dir / "a.json", "{}"),
                             file("--html", dir / "no/such/m.html", ""),
                             file("--markdown", dir.path.string(), "")};
  Status refused = check_outputs("matrix", bad);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "posixrt matrix: --html " + (dir / "no/such/m.html") +
                                 ": directory " + (dir / "no/such") + " does not exist");
  // write is null: check_outputs never calls it.
  Output logs{"--log-dir", dir / "a.json", true, nullptr};
  // Creating a.json as a regular file is what makes --log-dir refuse it as not a directory.
  ASSERT_TRUE(write_file_atomically(dir / "a.json", "x"));
  Status not_a_directory = check_outputs("run", {logs});
  ASSERT_FALSE(not_a_directory);
  EXPECT_EQ(not_a_directory.error(),
            "posixrt run: --log-dir " + (dir / "a.json") + ": exists and is not a directory");
}

TEST(Outputs, EveryOutputIsWrittenAndEachFailureSaidOnce) {
  TempDir dir;
  std::vector<std::string> said;
  // The "gone" subdirectory is never created, so the first write fails with No such file or
  // directory.
  std::vector<Output> outputs = {
      file("--json", dir / "gone/a.json", "{}"),  // its directory vanished during the run
      file("--junit", "", "<never>"),              // not asked for
      file("--html", dir / "m.html", "<html>"),
      {"--log-dir", dir / "logs", true,
       [](const std::string& to) -> Status { return fail(to + "/x: No space left on device"); }},
  };
  bool all = write_outputs(outputs, "posixrt: ", [&](const std::string& line) {
    said.push_back(line);
  });
  EXPECT_FALSE(all);
  // Only two lines are expected: --junit is skipped and --html succeeds.
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "posixrt: cannot write report " + (dir / "gone/a.json") +
                         ": No such file or directory\n");
  EXPECT_EQ(said[1], "posixrt: cannot write log " + (dir / "logs") +
                         "/x: No space left on device\n");
  // The one after a failure is written all the same.
  Expected<std::string> html = read_file(dir / "m.html");
  ASSERT_TRUE(html) << html.error();
  EXPECT_EQ(*html, "<html>");

  // A run in which every write succeeds returns true and says nothing.
  said.clear();
  EXPECT_TRUE(write_outputs({file("--json", dir / "b.json", "{}")}, "posixrt matrix: ",
                            [&](const std::string& line) { said.push_back(line); }));
  EXPECT_TRUE(said.empty());
}

}  // namespace
}  // namespace posixrt
