#include "outputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "atomic_file.h"
#include "checked_write.h"
#include "destination.h"
#include "files.h"

namespace posixrt {
namespace {

struct TempDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("posixrt-outputs-" + std::to_string(getpid()));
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
  EXPECT_EQ(refused.error(), "posixrt matrix: --html " + (dir / "no/such/m.html") + ": directory " +
                                 (dir / "no/such") + " does not exist");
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
  // A device node of our own: were the refusal broken, the test would
  // replace it and not the machine's /dev/null.
  bool have_device = mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  std::filesystem::create_symlink(dir / "null", dir / "to-null");
  std::filesystem::create_symlink("loop", dir / "loop");
  struct Case {
    std::string path, why;
  } refused[] = {
      {dir / "null", "is a character device"},
      {dir / "fifo", "is a FIFO"},
      {dir / "sub", "is a directory"},
      {dir / "to-fifo", "is a FIFO (the link leads to " + (dir / "fifo") + ")"},
      {dir / "to-null", "is a character device (the link leads to " + (dir / "null") + ")"},
      {dir / "loop", "too many levels of symbolic links"},
  };
  for (const Case& c : refused) {
    if (!have_device && c.path.find("null") != std::string::npos) continue;
    Status s = check_outputs("run", {file("--json", c.path, "{}")});
    ASSERT_FALSE(s) << c.path;
    EXPECT_NE(s.error().find("--json " + c.path + ": " + c.why), std::string::npos) << s.error();
    EXPECT_FALSE(write_file_atomically(c.path, "{}")) << c.path;
  }
  struct stat st;
  if (have_device) {
    ASSERT_EQ(lstat((dir / "null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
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
  EXPECT_TRUE(check_outputs(
      "run", {file("--json", dir / "a.json", ""), file("--junit", dir / "a.xml", "")}, inputs));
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
      file("--junit", "", "<never>"),             // not asked for
      file("--html", dir / "m.html", "<html>"),
      {"--log-dir", dir / "logs", true,
       [](const std::string& to) -> Status { return fail(to + "/x: No space left on device"); }},
  };
  bool all =
      write_outputs(outputs, "posixrt: ", [&](const std::string& line) { said.push_back(line); });
  EXPECT_FALSE(all);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "posixrt: cannot write report " + (dir / "gone/a.json") +
                         ": No such file or directory\n");
  EXPECT_EQ(said[1],
            "posixrt: cannot write log " + (dir / "logs") + "/x: No space left on device\n");
  // The one after a failure is written all the same.
  Expected<std::string> html = read_file(dir / "m.html");
  ASSERT_TRUE(html) << html.error();
  EXPECT_EQ(*html, "<html>");

  said.clear();
  EXPECT_TRUE(write_outputs({file("--json", dir / "b.json", "{}")}, "posixrt matrix: ",
                            [&](const std::string& line) { said.push_back(line); }));
  EXPECT_TRUE(said.empty());
}

// The runner as a user drives it, through a shell for the redirections.
struct Shell {
  int status = -1;
  std::string out, err;
  double seconds = 0;
};

Shell shell(const TempDir& dir, const std::string& args, const std::string& redirect = "") {
  std::string cmd = std::string("bash -c '") + POSIXRT_BINARY + " run --tree " + POSIXRT_FAKE_TREE +
                    " --no-record-durations " + args + " >" + (dir / "out") + " 2>" +
                    (dir / "err") + " " + redirect + "; exit ${PIPESTATUS[0]}'";
  auto start = std::chrono::steady_clock::now();
  int raw = system(cmd.c_str());
  Shell r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  Expected<std::string> out = read_file(dir / "out"), err = read_file(dir / "err");
  r.out = out ? *out : "";
  r.err = err ? *err : "";
  return r;
}

// A destination the run may not use is one line on stderr and exit 2
// before any test runs; nothing is replaced.
TEST(RunOutputs, RefusedDestinationsStopTheRunBeforeAnyTest) {
  TempDir dir;
  std::string catalogue = std::string(POSIXRT_FAKE_TREE) + "/suite/catalogue.tsv";
  ASSERT_TRUE(write_file_atomically(dir / "b.baseline", "fake/2-1 FAIL\n"));
  std::filesystem::create_symlink("b.baseline", dir / "b-link");
  std::filesystem::create_directory(dir / "bdir");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string args, error;
  } cases[] = {
      {"--json " + (dir / "fifo"), "posixrt run: --json " + (dir / "fifo") + ": is a FIFO"},
      // Here standard output is a file: still not a place for a report.
      {"--junit /dev/stdout", "posixrt run: --junit /dev/stdout: is the standard output"},
      {"--json " + (dir / "r") + " --junit " + (dir / "r"), "is also where --json"},
      {"--json " + catalogue, "is the catalogue"},
      {"--baseline " + (dir / "b.baseline") + " --junit " + (dir / "b-link"), "is --baseline"},
      {"--baseline " + (dir / "bdir"),
       "posixrt run: baseline " + (dir / "bdir") + ": is a directory; a baseline is a file"},
  };
  for (const Case& c : cases) {
    Shell r = shell(dir, c.args + " fake/1-1");
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("posixrt run: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "") << "no test ran: " << c.args;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "b-link"));
  EXPECT_EQ(*read_file(dir / "b.baseline"), "fake/2-1 FAIL\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "r"));
}

// A TAP stream that cannot be written ends the run with exit 2 and one
// line: on a full device at once, and on a reader gone mid-run without
// waiting for the tests still running.
TEST(RunOutputs, AFailedTapWriteEndsTheRun) {
  TempDir dir;
  std::string cmd = std::string(POSIXRT_BINARY) + " run --tree " + POSIXRT_FAKE_TREE +
                    " --no-record-durations --tap - fake/1-1 >/dev/full 2>" + (dir / "err");
  int raw = system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_EQ(*read_file(dir / "err"),
            "posixrt run: --tap: standard output: No space left on device\n");

  // fake/6-1 hangs until its timeout, five times one after the other: the
  // first result, a second in, finds the reader gone (it left after the
  // header) and the four runs left are not waited for.
  std::string gone = std::string("bash -c '") + POSIXRT_BINARY + " run --tree " +
                     POSIXRT_FAKE_TREE +
                     " --no-record-durations --timeout 1 --jobs 1 --repeat 5 --tap - fake/6-1 2>" +
                     (dir / "err") + " | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}'";
  auto start = std::chrono::steady_clock::now();
  raw = system(gone.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2) << *read_file(dir / "err");
  EXPECT_EQ(*read_file(dir / "err"), "posixrt run: --tap: standard output: Broken pipe\n");
  EXPECT_LT(seconds, 4) << "waited for the runs left";
}

// What compare and matrix print is checked like any other write.
TEST(RunOutputs, ATableThatCannotBeWrittenIsExit2) {
  TempDir dir;
  std::string fixture = POSIXRT_TOOLS_SOURCE "/tests/fixtures/matrix.json";
  for (const std::string& redirect : {std::string(">/dev/full"), std::string(">&-")}) {
    std::string cmd = std::string(POSIXRT_BINARY) + " matrix --from " + fixture + " " + redirect +
                      " 2>" + (dir / "err");
    int raw = system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2) << redirect;
    EXPECT_EQ(read_file(dir / "err")->rfind("posixrt matrix: standard output", 0), 0u)
        << redirect << ": " << *read_file(dir / "err");
  }
}

}  // namespace
}  // namespace posixrt
