#include "outputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "atomic_file.h"
#include "checked_write.h"
#include "destination.h"
#include "files.h"

namespace posixrt {
namespace {

struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("posixrt-outputs-" + std::to_string(getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

Output file(const std::string& option, const std::string& path, const std::string& content) {
  return {option, path, false,
          [content](const std::string& to) { return write_file_atomically(to, content); }};
}

TEST(Outputs, TheFirstUnusableDestinationIsRefusedBeforeAnythingRuns) {
  TempDir dir;
  std::vector<Output> fine = {file("--json", dir / "a.json", "{}"), file("--junit", "", "")};
  EXPECT_TRUE(check_outputs("run", fine));

  std::vector<Output> bad = {file("--json", dir / "a.json", "{}"),
                             file("--html", dir / "no/such/m.html", ""),
                             file("--markdown", dir.path.string(), "")};
  Status refused = check_outputs("matrix", bad);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "posixrt matrix: --html " + (dir / "no/such/m.html") +
                                 ": directory " + (dir / "no/such") + " does not exist");
  Output logs{"--log-dir", dir / "a.json", true, nullptr};
  ASSERT_TRUE(write_file_atomically(dir / "a.json", "x"));
  Status not_a_directory = check_outputs("run", {logs});
  ASSERT_FALSE(not_a_directory);
  EXPECT_EQ(not_a_directory.error(),
            "posixrt run: --log-dir " + (dir / "a.json") + ": exists and is not a directory");
}

// What is not a regular file is refused before the run and never replaced
// after it; a link is followed and stays a link.
TEST(Outputs, OnlyARegularFileOrNothingIsReplaced) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink("fifo", dir / "to-fifo");
  std::filesystem::create_symlink("/dev/null", dir / "to-null");
  std::filesystem::create_symlink("loop", dir / "loop");
  struct Case {
    std::string path, why;
  } refused[] = {
      {"/dev/null", "is a character device"},
      {"/dev/full", "is a character device"},
      {dir / "fifo", "is a FIFO"},
      {dir / "sub", "is a directory"},
      {dir / "to-fifo", "is a FIFO (the link leads to " + (dir / "fifo") + ")"},
      {dir / "to-null", "is a character device (the link leads to /dev/null)"},
      {dir / "loop", "too many levels of symbolic links"},
  };
  for (const Case& c : refused) {
    Status s = check_outputs("run", {file("--json", c.path, "{}")});
    ASSERT_FALSE(s) << c.path;
    EXPECT_NE(s.error().find("--json " + c.path + ": " + c.why), std::string::npos) << s.error();
    EXPECT_FALSE(write_file_atomically(c.path, "{}")) << c.path;
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(lstat((dir / "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A link to a regular file, relative and through a second link: the file
  // is replaced, the links stay, its mode is kept.
  ASSERT_TRUE(write_file_atomically(dir / "sub/real.json", "old"));
  chmod((dir / "sub/real.json").c_str(), 0640);
  std::filesystem::create_symlink("sub/real.json", dir / "link1");
  std::filesystem::create_symlink(dir / "link1", dir / "link2");
  std::filesystem::create_symlink("sub/new.json", dir / "dangling");
  for (std::string link : {dir / "link2", dir / "dangling"}) {
    ASSERT_TRUE(check_outputs("run", {file("--json", link, "")})) << link;
    ASSERT_TRUE(write_file_atomically(link, "new")) << link;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(*read_file(link), "new");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link1"));
  ASSERT_EQ(stat((dir / "sub/real.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "sub/new.json"));
}

// One file is one file however it is spelt: a report may not replace what
// the command reads nor another report of the same command.
TEST(Outputs, AReportMayNotBeAnInputNorAnotherReport) {
  TempDir dir;
  ASSERT_TRUE(write_file_atomically(dir / "x.baseline", "sigaction/1-1 FAIL\n"));
  std::filesystem::create_symlink("x.baseline", dir / "alias");
  std::vector<Input> inputs = {{"the catalogue", dir / "catalogue.tsv"},
                               {"--baseline", dir / "x.baseline"}};
  struct Case {
    std::vector<Output> outputs;
    std::string error;
  } cases[] = {
      {{file("--json", dir / "x.baseline", "")},
       "posixrt run: --json " + (dir / "x.baseline") + ": is --baseline (" + (dir / "x.baseline") +
           ") this command reads; give the report another name"},
      {{file("--junit", dir / "alias", "")},
       "posixrt run: --junit " + (dir / "alias") + ": is --baseline"},
      {{file("--json", dir.path.string() + "/./sub/../x.baseline", "")}, "is --baseline"},
      // An input that does not exist yet is still the same path.
      {{file("--json", dir / "catalogue.tsv", "")}, "is the catalogue"},
      {{file("--json", dir / "r.xml", ""), file("--junit", dir.path.string() + "//r.xml", "")},
       "posixrt run: --junit " + dir.path.string() + "//r.xml: is also where --json " +
           (dir / "r.xml") + " goes"},
  };
  std::filesystem::create_directory(dir / "sub");
  for (const Case& c : cases) {
    Status s = check_outputs("run", c.outputs, inputs);
    ASSERT_FALSE(s) << c.error;
    EXPECT_NE(s.error().find(c.error), std::string::npos) << s.error();
  }
  EXPECT_TRUE(check_outputs("run", {file("--json", dir / "a.json", ""),
                                    file("--junit", dir / "a.xml", "")},
                            inputs));
}

TEST(CheckedWrite, AFailedWriteIsAnError) {
  FILE* full = fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  Status s = write_all(full, "TAP version 13\n", "/dev/full");
  fclose(full);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "/dev/full: No space left on device");
  FILE* null = fopen("/dev/null", "w");
  ASSERT_NE(null, nullptr);
  EXPECT_TRUE(write_all(null, "fine\n"));
  fclose(null);
}

TEST(Outputs, EveryOutputIsWrittenAndEachFailureSaidOnce) {
  TempDir dir;
  std::vector<std::string> said;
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
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "posixrt: cannot write report " + (dir / "gone/a.json") +
                         ": No such file or directory\n");
  EXPECT_EQ(said[1], "posixrt: cannot write log " + (dir / "logs") +
                         "/x: No space left on device\n");
  // The one after a failure is written all the same.
  Expected<std::string> html = read_file(dir / "m.html");
  ASSERT_TRUE(html) << html.error();
  EXPECT_EQ(*html, "<html>");

  said.clear();
  EXPECT_TRUE(write_outputs({file("--json", dir / "b.json", "{}")}, "posixrt matrix: ",
                            [&](const std::string& line) { said.push_back(line); }));
  EXPECT_TRUE(said.empty());
}

}  // namespace
}  // namespace posixrt
