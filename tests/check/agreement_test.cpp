// The runner and the checker are handed the same tree, the same queues left
// behind and the same queue file system; they must find the same programs,
// blame the same queues and leave the same ones alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "files.h"
#include "mqueue.h"
#include "spawn.h"

namespace {

namespace fs = std::filesystem;

// Each program leaves what its name says in the queue file system: one queue
// ending in its own pid (a leak), one with its pid inside the name and one
// with a number after the last '_' that is not its pid (neither is a leak).
const char* const kLeaker =
    "#!/bin/sh\n"
    ": > " "/dev/mqueue/agree_$$_inside\n"
    ": > " "/dev/mqueue/agree_x_1$$\n"
    ": > " "/dev/mqueue/agree_1-1_$$\n"
    "echo 'Test PASSED'\n";
const char* const kClean = "#!/bin/sh\necho 'Test PASSED'\n";

struct Fixture {
  fs::path root;
  fs::path tree() const { return root / "tree"; }
  fs::path tests() const { return root / "tests"; }

  Fixture() {
    root = fs::temp_directory_path() / ("posixrt-agree-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(tree() / "suite/fx");
    fs::create_directories(tree() / "suite/CMakeFiles");
    fs::create_directories(tests() / "expected/fx");
    fs::create_directories(tests() / "faults");
    std::ofstream(tree() / "posixrt-target.txt")
        << "target fixture\nlibc glibc\nemulator \nsuite suite\n";
    std::ofstream(tree() / "suite/catalogue.tsv")
        << "fx/1-1\tfx\tmqueue\tno\tLeaves a queue.\nfx/2-1\tfx\tmqueue\tno\tLeaves none.\n";
    program("fx/1-1", kLeaker);
    program("fx/2-1", kClean);
    // Neither is a program: a name of the wrong form, a directory that is
    // not an interface.
    program("fx/notes", kClean);
    program("CMakeFiles/1-1", kClean);
    for (const char* id : {"fx/1-1", "fx/2-1"})
      std::ofstream(tests() / "expected" / (std::string(id) + ".rec"))
          << "exit: 0\nstdout:\n| Test PASSED\nstderr:\n";
  }
  ~Fixture() {
    std::error_code ec;
    for (const auto& q : fs::directory_iterator(posixrt::kMqueueDir, ec))
      if (q.path().filename().string().rfind("agree_", 0) == 0) fs::remove(q.path(), ec);
    fs::remove_all(root, ec);
  }
  void program(const std::string& id, const char* text) const {
    fs::path p = tree() / "suite" / id;
    std::ofstream(p) << text;
    fs::permissions(p, fs::perms::owner_all);
  }
};

// The queues left in the file system, with the digits of every number in
// the name replaced by N (pids differ from run to run).
std::multiset<std::string> queues_left() {
  std::multiset<std::string> left;
  std::error_code ec;
  for (const auto& q : fs::directory_iterator(posixrt::kMqueueDir, ec)) {
    std::string name = q.path().filename();
    if (name.rfind("agree_", 0) != 0) continue;
    std::string shown;
    for (char c : name) {
      if (!isdigit(static_cast<unsigned char>(c)))
        shown += c;
      else if (shown.empty() || shown.back() != 'N')
        shown += 'N';
    }
    left.insert(shown);
    fs::remove(q.path(), ec);
  }
  return left;
}

posixrt::RunResult run(std::vector<std::string> argv) {
  posixrt::SpawnRequest req;
  req.argv = std::move(argv);
  req.timeout_seconds = 120;
  return posixrt::run_one(req);
}

// What a tool said of each program: whether it ran it, and the queues it
// blamed on it (pid replaced by PID).
using Findings = std::map<std::string, std::vector<std::string>>;

std::string without_pid(const std::string& queue, long pid) {
  std::string suffix = "_" + std::to_string(pid);
  if (queue.size() > suffix.size() &&
      queue.compare(queue.size() - suffix.size(), suffix.size(), suffix) == 0)
    return queue.substr(0, queue.size() - suffix.size()) + "_PID";
  return queue;
}

TEST(Agreement, RunnerAndCheckerFindTheSameProgramsAndTheSameLeaks) {
  if (!posixrt::mqueue_fs_mounted())
    GTEST_SKIP() << posixrt::kMqueueDir
                 << " is not a mounted queue file system: leaks cannot be seen by either tool";
  Fixture fx;

  // The runner: its JSON report names every program run and its leaks.
  fs::path json = fx.root / "run.json";
  auto runner = run({POSIXRT_BINARY, "run", "--tree", fx.tree().string(), "--no-record-durations",
                     "--json", json.string()});
  ASSERT_TRUE(runner.started) << runner.start_error;
  auto runner_left = queues_left();
  auto text = posixrt::read_file(json.string());
  ASSERT_TRUE(text) << text.error() << "\n" << runner.err;
  Findings by_runner;
  const auto report = nlohmann::json::parse(*text);
  for (const auto& r : report["records"]) {
    auto& leaks = by_runner[r["id"].get<std::string>()];
    for (const auto& q : r["leaks"]) leaks.push_back(without_pid(q, r["pid"].get<long>()));
  }

  // The checker: a line per program checked, the queues it blamed below it.
  auto checker = run({POSIXRT_CHECK_BINARY, "--tree", fx.tree().string(), "--tests",
                      fx.tests().string(), "--records", "--verbose", "--jobs", "1"});
  ASSERT_TRUE(checker.started) << checker.start_error;
  auto checker_left = queues_left();
  Findings by_checker;
  std::istringstream lines(checker.out);
  std::string line, current;
  const std::string blamed = "  left the message queue ";
  while (std::getline(lines, line)) {
    if (line.rfind("ok   ", 0) == 0 || line.rfind("FAIL ", 0) == 0) {
      current = line.substr(5, line.find(' ', 5) - 5);
      by_checker[current];
    } else if (line.rfind(blamed, 0) == 0) {
      std::string q = line.substr(blamed.size(), line.find(' ', blamed.size()) - blamed.size());
      // The checker does not report pids; the runner's rule fixes the tail.
      auto underscore = q.rfind('_');
      by_checker[current].push_back(q.substr(0, underscore) + "_PID");
    }
  }

  Findings want = {{"fx/1-1", {"/agree_1-1_PID"}}, {"fx/2-1", {}}};
  EXPECT_EQ(by_runner, want) << *text;
  EXPECT_EQ(by_checker, want) << checker.out;
  // Both leave exactly the queues that are not a program's own.
  std::multiset<std::string> not_leaks = {"agree_N_inside", "agree_x_N"};
  EXPECT_EQ(runner_left, not_leaks);
  EXPECT_EQ(checker_left, not_leaks);
}

}  // namespace
