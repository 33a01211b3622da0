// The runner end to end, against the fake tree of misbehaving programs.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "host_facts.h"
#include "json.h"
#include "process_gone.h"
#include "spawn.h"
#include "tap_check.h"

namespace posixrt {
namespace {

// Path of the fake tree of misbehaving programs, supplied at build time through POSIXRT_FAKE_TREE.
const std::string kTree = POSIXRT_FAKE_TREE;

// The pid in the name keeps test processes that run at the same time from sharing files.
std::string temp_path(const std::string& name) {
  return "/tmp/posixrt-runner-test-" + std::to_string(getpid()) + "-" + name;
}

// A file that cannot be opened gives an empty string, because inserting from an unopened buffer
// copies nothing.
std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the built posixrt binary with args, optionally from cwd, through run_one with a 60 s limit.
// The result carries the exit status and the captured stdout and stderr.
RunResult posixrt(std::vector<std::string> args, const std::string& cwd = "") {
  SpawnRequest req;
  req.cwd = cwd;
  req.argv = {POSIXRT_BINARY};
  req.argv.insert(req.argv.end(), args.begin(), args.end());
  req.timeout_seconds = 60;
  return run_one(req);
}

// A later record with the same id overwrites an earlier one. Comparing the map's size with the
// array's therefore shows whether any id was recorded twice.
std::map<std::string, JsonValue> records_by_id(const JsonValue& doc) {
  std::map<std::string, JsonValue> out;
  for (const auto& r : doc.get("records")->array) out[r.text("id")] = r;
  return out;
}

// A report that does not parse is a non-fatal test failure, and an empty JsonValue is returned so
// the caller's checks still run.
JsonValue load_report(const std::string& path) {
  Expected<JsonValue> doc = parse_json(slurp(path));
  EXPECT_TRUE(doc) << path << ": " << doc.error();
  return doc ? *doc : JsonValue();
}

TEST(Runner, EachMisbehaviourGivesOneRecordWithTheRightVerdictAndNothingLeft) {
  std::string json = temp_path("all.json"), junit = temp_path("all.xml"), logs = temp_path("logs");
  // The 2 s timeout makes the hanging programs end quickly, and the 10000 byte cap is what
  // fake/9-1 must hit. Exit status 1 is expected because several programs FAIL.
  RunResult r =
      posixrt({"run", "--tree", kTree, "--timeout", "2", "--output-cap", "10000",
               "--no-record-durations", "--json", json, "--junit", junit, "--log-dir", logs});
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  JsonValue doc = load_report(json);
  EXPECT_EQ(doc.text("target"), "fake");
  auto records = records_by_id(doc);
  EXPECT_EQ(doc.get("records")->array.size(), records.size()) << "one record per program";

  struct Want {
    const char* id;
    const char* verdict;
    const char* reason;  // the record's reason starts with this
  } wants[] = {
      {"fake/1-1", "PASS", ""},
      {"fake/2-1", "FAIL", "exit status 1"},
      {"fake/3-1", "UNRESOLVED", "exit status 2"},
      {"fake/4-1", "UNSUPPORTED", "exit status 4"},
      {"fake/5-1", "UNRESOLVED", "unexpected exit status 3"},
      {"fake/6-1", "UNRESOLVED", "timed out after 2 s; killed with its process group"},
      {"fake/7-1", "FAIL", "died by SIGSEGV (11)"},
      {"fake/8-1", "FAIL", "stopped by SIGTSTP (20); killed"},
      {"fake/9-1", "PASS", "output cut at 10000 bytes per stream"},
      {"fake/10-1", "PASS", ""},
      {"mq_fake/1-1", "PASS", ""},
      {"fake/11-1", "PASS", ""},
      {"fake/12-1", "UNRESOLVED", "timed out after 2 s; killed with its process group"},
      {"fake/13-1", "FAIL", ""},  // stopped, or killed before the stop was seen
      {"fake/14-1", "FAIL", "died by signal "},
      {"fake/15-1", "PASS", "left 1 process(es) running (killed)"},
      {"fake/16-1", "PASS", "left 1 process(es) running (killed)"},
      {"fake/17-1", "PASS", "left 1 process(es) running (killed)"},
      {"fake/18-1", "PASS", ""},
  };
  // Together with the lookups below, this proves there is exactly one record per wanted id and no
  // extra ones.
  EXPECT_EQ(records.size(), std::size(wants));
  for (const auto& w : wants) {
    SCOPED_TRACE(w.id);
    ASSERT_TRUE(records.count(w.id));
    const JsonValue& rec = records[w.id];
    EXPECT_EQ(rec.text("verdict"), w.verdict);
    // An empty wanted reason matches any reason, since rfind("", 0) is always 0.
    EXPECT_EQ(rec.text("reason").rfind(w.reason, 0), 0u) << rec.text("reason");
    EXPECT_EQ(rec.text("assertion").rfind("The fake program behaves as", 0), 0u);
    ASSERT_EQ(rec.get("pid")->kind, JsonValue::Number);
    // Every program the runner started, whatever its verdict, must be gone by the end.
    EXPECT_TRUE(eventually_gone(static_cast<pid_t>(rec.get("pid")->number)));
    EXPECT_TRUE(std::filesystem::exists(logs + "/" + w.id + ".log"));
  }
  EXPECT_EQ(records["fake/7-1"].text("signal"), "SIGSEGV");
  EXPECT_EQ(records["fake/8-1"].text("signal"), "SIGTSTP");
  // The cap applies per stream: stdout is cut to exactly 10000 bytes and flagged, while the short
  // stderr is kept whole.
  EXPECT_EQ(records["fake/9-1"].text("stdout").size(), 10000u);
  EXPECT_TRUE(records["fake/9-1"].get("stdout_truncated")->boolean);
  EXPECT_EQ(records["fake/9-1"].text("stderr"), "flooded\n");

  // The child the program left holding its pipes was killed with its group.
  int child = 0;
  // fake/10-1 prints "child <pid>" for the process it left holding its pipes.
  ASSERT_EQ(sscanf(records["fake/10-1"].text("stdout").c_str(), "child %d", &child), 1);
  EXPECT_TRUE(eventually_gone(child));

  // The queue left behind is reported and removed, when queues can be seen.
  std::string queue = records["mq_fake/1-1"].text("stdout");
  // The program prints the queue name with a leading slash and a newline. For "/q\n", substr(1,
  // size - 2) gives "q", the entry under /dev/mqueue. The check runs only if the queue is visible
  // there or a leak was reported, so hosts without that mount skip it.
  if (std::filesystem::exists("/dev/mqueue/" + queue.substr(1, queue.size() - 2)) ||
      !records["mq_fake/1-1"].get("leaks")->array.empty()) {
    ASSERT_EQ(records["mq_fake/1-1"].get("leaks")->array.size(), 1u);
    // The single leak entry plus a newline must equal what the program printed.
    EXPECT_EQ(records["mq_fake/1-1"].get("leaks")->array[0].string + "\n", queue);
    EXPECT_FALSE(std::filesystem::exists("/dev/mqueue/" + queue.substr(1, queue.size() - 2)));
  }

  // Human lines name the reason and the assertion of every problem, not the passes.
  EXPECT_NE(
      r.out.find("FAIL fake/7-1: died by SIGSEGV (11)\n    The fake program behaves as 'segv'."),
      std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find(" fake/1-1"), std::string::npos) << "a PASS is not listed";
  // The count is the 19 entries of wants.
  EXPECT_NE(r.out.find("19 tests on fake (glibc)"), std::string::npos);

  // What a program left running in a session of its own, directly or after
  // a double fork, is named with it and ended.
  for (const char* id : {"fake/15-1", "fake/16-1", "fake/17-1"}) {
    SCOPED_TRACE(id);
    int escapee = 0;
    // Each of these programs prints "escapee <pid>" for the process it sent into a session of its
    // own.
    ASSERT_EQ(sscanf(records[id].text("stdout").c_str(), "escapee %d", &escapee), 1);
    const JsonValue* escapees = records[id].get("escapees");
    ASSERT_TRUE(escapees && escapees->array.size() == 1u);
    // The escapee's description starts with "pid N: " followed by the tree path, which is where
    // the escaped program lives.
    EXPECT_EQ(escapees->array[0].string.rfind("pid " + std::to_string(escapee) + ": " + kTree, 0),
              0u)
        << escapees->array[0].string;
    EXPECT_TRUE(eventually_gone(escapee));
    EXPECT_NE(r.out.find("left process pid " + std::to_string(escapee)), std::string::npos)
        << r.out;
  }

  // The JUnit file is checked by an external script only where python3 can be started.
  if (system("python3 -c '' 2>/dev/null") == 0) {
    std::string cmd = "python3 " POSIXRT_TOOLS_SOURCE "/tests/check_junit.py " + junit;
    EXPECT_EQ(system(cmd.c_str()), 0);
  }
  unlink(json.c_str());
  unlink(junit.c_str());
  std::filesystem::remove_all(logs);
}

TEST(Runner, ProgramsStartCleanWhateverTheRunnersInheritedState) {
  // Start the runner the way a careless parent would: with signals blocked
  // and ignored. popen passes both on.
  sigset_t block, old_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigaddset(&block, SIGINT);
  // The blocked mask and the ignored dispositions set here pass through popen's shell to the
  // runner, which must not pass them on to the programs it starts.
  sigprocmask(SIG_BLOCK, &block, &old_mask);
  struct sigaction ignore {
  }, old_usr1, old_hup;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGUSR1, &ignore, &old_usr1);
  sigaction(SIGHUP, &ignore, &old_hup);  // as under nohup: the runner keeps it ignored
  std::string json = temp_path("clean.json");
  std::string cmd = std::string(POSIXRT_BINARY) + " run --no-record-durations --tree " + kTree +
                    " --json " + json + " fake/11-1 >/dev/null";
  // pclose waits for the shell and returns its wait status, so 0 means the runner exited with
  // status 0.
  FILE* p = popen(cmd.c_str(), "r");
  int status = pclose(p);
  // The test process's own signal state is restored before any assertion can end the test early.
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGUSR1, &old_usr1, nullptr);
  sigaction(SIGHUP, &old_hup, nullptr);
  EXPECT_EQ(status, 0);

  JsonValue doc = load_report(json);
  std::string out = records_by_id(doc)["fake/11-1"].text("stdout");
  // Returns the text after "key:" on the program's output line, leading space included. A missing
  // line gives "<missing key>", which can never equal an expected value.
  auto field = [&](const std::string& key) {
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
    return "<missing " + key + ">";
  };
  // An empty value means the program listed no blocked signals and no non-default dispositions.
  EXPECT_EQ(field("blocked"), "");
  EXPECT_EQ(field("not default"), "");
  // The leading space is the one after the colon: stdin must be /dev/null.
  EXPECT_EQ(field("stdin"), " /dev/null");
  // The program leads a process group of its own.
  EXPECT_EQ(field("pgid"), field("pid"));
  EXPECT_EQ(field("sid"), field("parent sid")) << "not in the runner's session";
  unlink(json.c_str());
}

// Lists the processes whose exe link is exe and whose parent is parent, by scanning the numeric
// entries of /proc.
std::vector<pid_t> children_of(pid_t parent, const std::string& exe) {
  std::vector<pid_t> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    // Where the link cannot be read, read_symlink leaves an empty path that never equals exe.
    if (std::filesystem::read_symlink(e.path() / "exe", ec) != exe) continue;
    std::string stat = slurp((e.path() / "stat").string());
    // The command name in stat may itself hold spaces or parentheses, so parsing starts after the
    // last ')'. From there, "%*c %d" skips the state letter and reads the parent pid.
    auto p = stat.rfind(')');
    int ppid = 0;
    if (p != std::string::npos && sscanf(stat.c_str() + p + 2, "%*c %d", &ppid) == 1 &&
        ppid == parent)
      out.push_back(std::stoi(name));
  }
  return out;
}

std::string private_tmpdir() {
  // rand() is unseeded, so names repeat from run to run, and the pid in temp_path keeps them apart
  // between processes.
  std::string dir = temp_path("tmp-" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Copies this process's environment and adds one entry. Every process of a run inherits that
// entry, so it can be found later through /proc whatever group or session it moved to.
std::vector<std::string> environment_with(const std::string& entry) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(entry);
  return env;
}

// Processes whose environment holds `entry`.
std::vector<pid_t> processes_with(const std::string& entry) {
  std::vector<pid_t> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string env = slurp((e.path() / "environ").string());
    // Matching entry followed by NUL keeps a longer value with the same start from counting.
    // Processes that gone() reports are left out.
    if (env.find(entry + '\0') != std::string::npos && !gone(std::stoi(name)))
      out.push_back(std::stoi(name));
  }
  return out;
}

// The one child of ours, once it has started one of its own running exe.
pid_t runner_running(Supervisor& sup, const std::string& exe, std::vector<pid_t>* kids) {
  // Polls up to 500 times with sup.wait(0.01) between looks, about 5 s. Each time it reads this
  // process's children and looks for a grandchild running exe. It returns 0 if none appears,
  // leaving kids as last found.
  for (int i = 0; i < 500; ++i) {
    sup.wait(0.01);
    std::istringstream in(slurp("/proc/self/task/" + std::to_string(getpid()) + "/children"));
    pid_t runner = 0;
    while (in >> runner) {
      *kids = children_of(runner, exe);
      if (!kids->empty()) return runner;
    }
  }
  return 0;
}

// A terminal's ^C goes to the whole foreground process group: the runner
// and, for a moment after each start, the program it is starting. Wherever
// it falls, it never makes a failure: a test it ends is NOTRUN.
TEST(Runner, InterruptToTheWholeGroupNeverRecordsAFailure) {
  std::string json = temp_path("group.json");
  int interrupted = 0;
  // The wait before the interrupt grows by 50 ms per attempt, from 100 ms up to 850 ms on attempt
  // 15. This spreads the signal over different moments of the run.
  for (int attempt = 0; attempt < 16; ++attempt) {
    SCOPED_TRACE(attempt);
    Supervisor sup;
    SpawnRequest req;
    // A hundred repeats on one job keep the runner starting programs, so the signal often lands
    // just after a start.
    req.argv = {POSIXRT_BINARY, "run",      "--tree", kTree, "--no-record-durations",
                "--repeat",     "100",      "--jobs", "1",   "--json",
                json,           "fake/18-1"};
    req.timeout_seconds = 60;
    sup.start(req);
    std::istringstream in(slurp("/proc/self/task/" + std::to_string(getpid()) + "/children"));
    pid_t runner = 0;
    in >> runner;
    ASSERT_GT(runner, 0);
    std::vector<Supervisor::Finished> done;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 + 50 * attempt);
    while (std::chrono::steady_clock::now() < until && done.empty()) {
      auto some = sup.wait(0.005);
      done.insert(done.end(), some.begin(), some.end());
    }
    if (!done.empty()) continue;  // finished before the interrupt: nothing to see
    // kill with a negative pid signals every process in the group whose id is runner, which is
    // what a terminal's ^C does.
    ASSERT_EQ(getpgid(runner), runner);
    kill(-runner, SIGINT);
    while (done.empty()) {
      auto some = sup.wait(1);
      done.insert(done.end(), some.begin(), some.end());
    }
    const RunResult& r = done[0].result;
    // An interrupted run exits with 128 plus the signal number, 130 for SIGINT.
    EXPECT_EQ(r.exit_status, 128 + SIGINT) << r.out << r.err;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
    // No report means the signal arrived before the runner wrote one, and such an attempt is not
    // counted.
    if (!std::filesystem::exists(json)) continue;
    ++interrupted;
    JsonValue doc = load_report(json);
    for (const auto& rec : doc.get("records")->array) {
      std::string v = rec.text("verdict");
      EXPECT_TRUE(v == "PASS" || v == "NOTRUN")
          << rec.text("id") << " " << v << ": " << rec.text("reason");
    }
    unlink(json.c_str());
  }
  // More than half of the 16 attempts must end with a report to check.
  EXPECT_GT(interrupted, 8) << "too few runs were interrupted to show anything";
}

// Killed outright, the runner leaves nothing behind: its guardian ends the
// programs and what they started, wherever it went, and removes their
// scratch directories.
TEST(Runner, KilledRunnerLeavesNothingBehind) {
  std::string tmp = private_tmpdir();
  Supervisor sup;
  SpawnRequest req;
  // Four jobs let all four programs start together. fake/6-1 hangs under a 30 s timeout, fake/15-1
  // and fake/16-1 escape into sessions of their own, and fake/10-1 leaves a child holding its
  // pipes.
  req.argv = {POSIXRT_BINARY, "run",       "--tree",    kTree, "--no-record-durations",
              "-j",           "4",         "--timeout", "30",  "fake/6-1",
              "fake/15-1",    "fake/16-1", "fake/10-1"};
  // TMPDIR marks every process of the run and is where its scratch directories go, so both can be
  // checked after the runner is dead.
  req.env = environment_with("TMPDIR=" + tmp);
  sup.start(req);
  std::vector<pid_t> hung;
  pid_t runner = runner_running(sup, kTree + "/suite/fake/6-1", &hung);
  ASSERT_GT(runner, 0) << "the runner never started the hanging program";
  usleep(300000);  // the others have started and escaped meanwhile
  // SIGKILL cannot be caught, so anything ended after this point is the guardian's doing, not the
  // runner's.
  kill(runner, SIGKILL);
  std::vector<Supervisor::Finished> done;
  while (done.empty()) done = sup.wait(1);
  EXPECT_EQ(done[0].result.term_signal, SIGKILL);
  std::vector<pid_t> left;
  // Polls up to 100 times 50 ms, about 5 s, for the processes and the directories to go.
  for (int i = 0; i < 100; ++i) {
    left = processes_with("TMPDIR=" + tmp);
    if (left.empty() && std::filesystem::is_empty(tmp)) break;
    usleep(50000);
  }
  EXPECT_TRUE(left.empty()) << left.size() << " processes of the run still there, the first "
                            << (left.empty() ? 0 : left[0]);
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "scratch directories left in " << tmp;
  // Whatever is left is killed and removed so later tests start clean.
  for (pid_t pid : left) kill(pid, SIGKILL);
  std::filesystem::remove_all(tmp);
}

TEST(Runner, InterruptedRunKillsEverythingAndWritesAPartialReport) {
  const std::string hang = kTree + "/suite/fake/6-1";
  // Each of the four signals must end the run the same way.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sig);
    std::string json = temp_path("int.json"), junit = temp_path("int.xml");
    std::string tmp = private_tmpdir();
    Supervisor sup;
    SpawnRequest req;
    req.env = environment_with("TMPDIR=" + tmp);
    // With one job, fake/6-1 runs first and the two after it have not started when the signal
    // comes. "--tap -" writes TAP to stdout.
    req.argv = {POSIXRT_BINARY, "run",      "--tree",    kTree,   "--no-record-durations",
                "-j",           "1",        "--timeout", "30",    "--json",
                json,           "--junit",  junit,       "--tap", "-",
                "fake/6-1",     "fake/1-1", "fake/2-1"};
    sup.start(req);
    std::vector<Supervisor::Finished> done;
    // Wait until the runner has started the program that hangs: our own
    // child, never another test's runner running the same fake tree.
    std::vector<pid_t> hung;
    pid_t runner = runner_running(sup, hang, &hung);
    ASSERT_FALSE(hung.empty()) << "the runner never started the hanging program";
    kill(runner, sig);
    // Up to 500 waits of 0.1 s, about 50 s, for the runner to exit.
    for (int i = 0; i < 500 && done.empty(); ++i) {
      auto some = sup.wait(0.1);
      done.insert(done.end(), some.begin(), some.end());
    }
    ASSERT_EQ(done.size(), 1u);
    const RunResult& r = done[0].result;
    EXPECT_EQ(r.exit_status, 128 + sig) << r.err;
    EXPECT_TRUE(eventually_gone(hung[0]));
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "scratch directories left in " << tmp;
    std::filesystem::remove_all(tmp);

    JsonValue doc = load_report(json);
    EXPECT_EQ(doc.text("interrupted"), signal_name(sig));
    auto records = records_by_id(doc);
    // All three named tests have records, including the two that were never started. The program
    // that was running is NOTRUN.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records["fake/6-1"].text("verdict"), "NOTRUN");
    // The TAP stream cut short by the signal must still be valid TAP14.
    EXPECT_EQ(check_tap14(r.out), "") << r.out;
    if (system("python3 -c '' 2>/dev/null") == 0) {
      std::string cmd = "python3 " POSIXRT_TOOLS_SOURCE "/tests/check_junit.py " + junit;
      EXPECT_EQ(system(cmd.c_str()), 0);
    }
    unlink(json.c_str());
    unlink(junit.c_str());
  }
}

TEST(Runner, BadInputIsAOneLineErrorAndNothingRuns) {
  std::string json = temp_path("bad.json");
  std::string baseline = temp_path("baseline.txt");
  std::ofstream(baseline) << "fake/1-1 PASS\nfake/2-1 BROKEN\n";
  // Configured, with a catalogue, but nothing built.
  std::string unbuilt = temp_path("unbuilt");
  // This tree has a catalogue holding only its header line and no programs.
  std::filesystem::create_directories(unbuilt + "/suite");
  std::ofstream(unbuilt + "/suite/catalogue.tsv")
      << "# test id\tinterface\tsubsystem\tslow\tassertion\n";
  // The target description is one "key value" line per key. The emulator and faultlib values are
  // empty here.
  std::ofstream(unbuilt + "/posixrt-target.txt")
      << "target unbuilt\nlibc glibc\nemulator \nsuite suite\nfaultlib \n";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"run", "--tree", kTree, "--json", json, "fake/1-9"},
       "posixrt run: no test matches test id 'fake/1-9'; closest known: fake/1-1"},
      {{"run", "--tree", kTree, "--json", json, "nosuch/*"},
       "posixrt run: no test matches pattern 'nosuch/*'"},
      {{"run", "--tree", kTree, "--json", json, "--baseline", baseline},
       "posixrt run: baseline " + baseline + ":2: 'BROKEN' is not a verdict"},
      {{"run", "--tree", "/nonexistent", "--json", json},
       "posixrt run: /nonexistent/posixrt-target.txt: cannot be read"},
      {{"run", "--tree", kTree, "--json", "/nonexistent/r.json"},
       "posixrt run: --json /nonexistent/r.json: directory /nonexistent does not exist"},
      // Found before the run, not after it.
      {{"run", "--tree", kTree, "--json", json, "--junit", "/tmp"},
       "posixrt run: --junit /tmp: is a directory"},
      {{"run", "--tree", kTree, "--json", "/tmp"}, "posixrt run: --json /tmp: is a directory"},
      {{"run", "--tree", kTree, "--json", json, "--log-dir", baseline},
       "posixrt run: --log-dir " + baseline + ": exists and is not a directory"},
      {{"matrix", "--tree", kTree, "--json", json, "--html", "/tmp"},
       "posixrt matrix: --html /tmp: is a directory"},
      {{"run", "--tree", kTree, "--jobs", "0"}, "posixrt run: option --jobs: '0'"},
      {{"list", "--tree", kTree, "fake/99-1"}, "posixrt list: no test matches test id 'fake/99-1'"},
      {{"run", "--tree", unbuilt, "--json", json},
       "posixrt run: no test programs in " + unbuilt + "/suite (is the tree built?)\n"},
      // The matrix loads trees as run does; where several trees are loaded,
      // a complaint about what was chosen names the target.
      {{"matrix", "--tree", "/nonexistent", "--json", json},
       "posixrt matrix: /nonexistent/posixrt-target.txt: cannot be read"},
      {{"matrix", "--tree", kTree, "--tree", unbuilt, "--json", json},
       "posixrt matrix: no test programs in " + unbuilt + "/suite (is the tree built?)\n"},
      {{"matrix", "--tree", kTree, "--json", json, "fake/1-9"},
       "posixrt matrix: fake: no test matches test id 'fake/1-9'; closest known: fake/1-1"},
      {{"matrix", "--tree", kTree, "--tree", kTree, "--json", json},
       "posixrt matrix: " + kTree + ": a second tree for target fake\n"},
  };
  // Every bad input must give exit status 2, a message starting as listed, exactly one line on
  // stderr and nothing on stdout. No JSON report may be written, even for errors found only after
  // the tree was loaded.
  for (const auto& c : cases) {
    RunResult r = posixrt(c.args);
    EXPECT_EQ(r.exit_status, 2) << r.err;
    EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(json));
  }
  unlink(baseline.c_str());
  std::filesystem::remove_all(unbuilt);
}

// A tree made up for the test: x/1-1 and x/2-1 pass, x/3-1 is not ELF,
// x/4-1 is ELF for another machine, x/5-1 passes but is not executable.
// Its description's paths are relative, as an installed tree's are.
std::string odd_tree(const std::string& base) {
  namespace fs = std::filesystem;
  // The tree lives under base, but its name, returned at the end, is relative, so callers must run
  // posixrt with base as the working directory.
  fs::path suite = fs::path(base) / "odd/suite";
  fs::create_directories(suite / "x");
  std::ofstream(fs::path(base) / "odd/posixrt-target.txt")
      << "target odd\nlibc glibc\nemulator \nsuite suite\nfaultlib \n";
  std::string catalogue = "# test id\tinterface\tsubsystem\tslow\tassertion\n";
  for (int i = 1; i <= 5; ++i)
    catalogue += "x/" + std::to_string(i) + "-1\tx\tsignal\tno\tThe program is odd.\n";
  std::ofstream(suite / "catalogue.tsv") << catalogue;
  // Runs start the tree's probe before any test, so the odd tree gets a copy of the fake one.
  fs::copy_file(kTree + "/suite/posixrt-probe", suite / "posixrt-probe",
                fs::copy_options::overwrite_existing);
  std::string pass = slurp(kTree + "/suite/fake/1-1");
  std::string other = pass;
  // Whichever of the two values byte 18 holds, the copy gets the other, and byte 19 is zeroed. The
  // result differs from the host program exactly there, which x/4-1 relies on.
  other[18] = static_cast<char>(other[18] == 40 ? 62 : 40);
  other[19] = 0;
  struct File {
    const char* name;
    std::string content;
    bool executable;
  } files[] = {{"1-1", pass, true},
               {"2-1", pass, true},
               {"3-1", "garbage\n", true},
               {"4-1", other, true},
               {"5-1", pass, false}};
  for (const auto& f : files) {
    std::ofstream(suite / "x" / f.name, std::ios::binary) << f.content;
    // Only x/5-1 lacks the execute bit; the others get read, write and execute for the owner.
    fs::permissions(suite / "x" / f.name, f.executable
                                              ? fs::perms::owner_all
                                              : fs::perms::owner_read | fs::perms::owner_write);
  }
  return "odd";
}

TEST(Runner, RelativeTreesUnloadableAndNonExecutableProgramsAreNamed) {
  std::string base = temp_path("odd");
  std::string tree = odd_tree(base);  // relative to base
  std::string json = temp_path("odd.json");
  struct Case {
    std::vector<std::string> extra;
    std::map<std::string, std::string> reasons;  // id -> the reason starts with this
  } cases[] = {
      {{}, {{"x/1-1", ""}, {"x/2-1", ""}, {"x/5-1", "program is not executable: "}}},
      // Under an emulator ("env" runs the host's programs as they are), what
      // it could not load is found before it is started.
      {{"--emulator", "env"},
       {{"x/1-1", ""},
        {"x/2-1", ""},
        {"x/3-1", "could not be started: " + base + "/odd/suite/x/3-1: not an ELF file"},
        {"x/4-1", "could not be started: " + base + "/odd/suite/x/4-1: built for ELF machine "},
        {"x/5-1", "program is not executable: "}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra.empty() ? "natively" : "emulated");
    std::vector<std::string> args = {"run",    "--tree", tree, "--no-record-durations",
                                     "--json", json};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // The working directory is base so that the relative tree name resolves.
    RunResult r = posixrt(args, base);
    // Status 1 comes from the failures in the run, such as x/5-1, which is MISSING.
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    auto records = records_by_id(load_report(json));
    EXPECT_EQ(records.size(), 5u) << "a program without the execute bit is still a test";
    for (const auto& [id, reason] : c.reasons) {
      SCOPED_TRACE(id);
      // The verdict follows from the wanted reason. An empty reason means PASS; a reason starting
      // with "program " means MISSING, as in "program is not executable: "; any other reason means
      // UNRESOLVED, as for "could not be started: ".
      const char* verdict = reason.empty()                     ? "PASS"
                            : reason.rfind("program ", 0) == 0 ? "MISSING"
                                                               : "UNRESOLVED";
      EXPECT_EQ(records[id].text("verdict"), verdict);
      EXPECT_EQ(records[id].text("reason").rfind(reason, 0), 0u) << records[id].text("reason");
    }
    unlink(json.c_str());
  }
  std::filesystem::remove_all(base);
}

// A run covers its catalogue. A catalogue that is missing, unreadable or not
// a catalogue stops everything before any test; a catalogued program that is
// missing or cannot be executed is MISSING and fails the run; a program
// without a line is named and not run; list and run choose the same tests.
TEST(Runner, BrokenTreesAreNeverAPass) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const fs::path& suite)> damage;
    int status;
    std::string stderr_start;                    // setup errors: the one line
    std::map<std::string, std::string> missing;  // id -> start of its reason
    std::string warning;                         // in stderr, when the run goes on
  } cases[] = {
      {"catalogue deleted",
       [](const fs::path& s) { fs::remove(s / "catalogue.tsv"); },
       2,
       "posixrt run: catalogue ",
       {},
       ""},
      {"catalogue of random bytes",
       [](const fs::path& s) {
         std::string bytes;
         // The bytes are the same every run and each is below 251, so the file is garbage but
         // always the same garbage.
         for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
         std::ofstream(s / "catalogue.tsv", std::ios::binary) << bytes;
       },
       2,
       "posixrt run: ",
       {},
       ""},
      {"catalogue with one bad line",
       [](const fs::path& s) { std::ofstream(s / "catalogue.tsv", std::ios::app) << "x/6-1\tx\n"; },
       2,
       "posixrt run: ",
       {},
       ""},
      {"interface directory removed",
       [](const fs::path& s) {
         // z/1-1 keeps the catalogue valid while every x program disappears with its directory.
         // x/5-1 is then "program missing" rather than not executable.
         fs::create_directories(s / "z");
         fs::copy_file(s / "x/1-1", s / "z/1-1");
         std::ofstream(s / "catalogue.tsv", std::ios::app) << "z/1-1\tz\tsignal\tno\tKept.\n";
         fs::remove_all(s / "x");
       },
       1,
       "",
       {{"x/1-1", "program missing: "},
        {"x/2-1", "program missing: "},
        {"x/4-1", "program missing: "},
        {"x/5-1", "program missing: "}},
       ""},
      {"programs removed and one not executable",
       [](const fs::path& s) {
         // x/5-1 stays in place without the execute bit, so the case has one of each kind of
         // MISSING.
         fs::remove(s / "x/1-1");
         fs::remove(s / "x/4-1");
       },
       1,
       "",
       {{"x/1-1", "program missing: "},
        {"x/4-1", "program missing: "},
        {"x/5-1", "program is not executable: "}},
       ""},
      {"a program without a catalogue line",
       [](const fs::path& s) {
         // y/1-1 has no catalogue line, so it must be warned about and never run.
         fs::create_directories(s / "y");
         fs::copy_file(s / "x/1-1", s / "y/1-1");
       },
       1,
       "",
       {{"x/5-1", "program is not executable: "}},
       "posixrt: 1 program(s) in "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string base = temp_path("broken");
    // Each case starts from a fresh odd tree because the damage changes it.
    std::string tree = odd_tree(base);
    fs::path suite = fs::path(base) / "odd/suite";
    c.damage(suite);
    std::string json = temp_path("broken.json");
    // Four ids are named, so four records are expected; x/3-1, the non-ELF one, is not among them.
    RunResult r = posixrt({"run", "--tree", tree, "--no-record-durations", "--json", json, "x/1-1",
                           "x/2-1", "x/4-1", "x/5-1"},
                          base);
    EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
    // Status 2 is a setup error: one line on stderr and no report at all.
    if (c.status == 2) {
      EXPECT_EQ(r.err.rfind(c.stderr_start, 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_FALSE(fs::exists(json)) << "no records";
    } else {
      auto records = records_by_id(load_report(json));
      EXPECT_EQ(records.size(), 4u);
      for (const auto& [id, reason] : c.missing) {
        SCOPED_TRACE(id);
        EXPECT_EQ(records[id].text("verdict"), "MISSING");
        EXPECT_EQ(records[id].text("reason").rfind(reason, 0), 0u) << records[id].text("reason");
      }
      for (const auto& [id, reason] : c.missing)
        EXPECT_NE(r.out.find("MISSING " + id + ": " + reason), std::string::npos) << r.out;
      EXPECT_EQ(records.count("y/1-1"), 0u);
      if (!c.warning.empty()) {
        EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
      }
      // list chooses what run ran, missing programs included.
      RunResult list = posixrt({"list", "--tree", tree}, base);
      std::string listed;
      std::istringstream lines(list.out);
      for (std::string line; std::getline(lines, line);)
        listed += line.substr(0, line.find(' ')) + " ";
      // Five ids of five characters, each followed by a space, make the first 30 characters. The
      // list includes x/3-1 and every missing program.
      EXPECT_EQ(listed.substr(0, 30), "x/1-1 x/2-1 x/3-1 x/4-1 x/5-1 ");
      EXPECT_EQ(listed.find("y/1-1"), std::string::npos);
    }
    unlink(json.c_str());
    fs::remove_all(base);
  }
}

// Before any test, the tree's probe is started as the tests would be: a
// launcher that does not really run them is one setup error, no records.
TEST(Runner, AProbeThatDoesNotAnswerStopsTheRunBeforeAnyTest) {
  std::string json = temp_path("probe.json");
  struct Case {
    std::vector<std::string> extra;
    std::string error_part;
  } cases[] = {
      {{"--emulator", "/bin/true"}, "/bin/true " + kTree + "/suite/posixrt-probe "},
      {{"--emulator", "/nonexistent/qemu"}, "/nonexistent/qemu"},
      {{"--emulator", "/bin/echo"}, "output \"" + kTree + "/suite/posixrt-probe "},
  };
  for (const auto& c : cases) {
    // extra[1] is the emulator's path.
    SCOPED_TRACE(c.extra[1]);
    for (const char* command : {"run", "matrix"}) {
      std::vector<std::string> args = {command, "--tree", kTree, "--json", json, "fake/1-1"};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      RunResult r = posixrt(args);
      EXPECT_EQ(r.exit_status, 2) << r.out << r.err;
      EXPECT_EQ(r.err.rfind("posixrt " + std::string(command) + ": ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find("probe"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.error_part), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_FALSE(std::filesystem::exists(json)) << "no records";
    }
  }
  // "env" runs the host's programs as they are: the probe answers.
  RunResult ok =
      posixrt({"run", "--tree", kTree, "--no-record-durations", "--emulator", "env", "fake/1-1"});
  EXPECT_EQ(ok.exit_status, 0) << ok.out << ok.err;
}

TEST(Runner, BaselineDecidesTheExitStatus) {
  std::string baseline = temp_path("baseline.txt");
  struct Case {
    const char* baseline;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {"fake/2-1 FAIL\nfake/4-1 UNSUPPORTED\n", 0, {"every verdict matches the baseline"}},
      {"fake/1-1 FAIL\nfake/4-1 UNSUPPORTED\n",
       1,
       {"newly passing: fake/1-1 expected FAIL, got PASS",
        "newly failing: fake/2-1 expected PASS, got FAIL",
        "2 verdict(s) differ from the baseline"}},
      {"fake/2-1 UNRESOLVED\nfake/4-1 FAIL\n",
       1,
       {"changed: fake/2-1 expected UNRESOLVED, got FAIL",
        "changed: fake/4-1 expected FAIL, got UNSUPPORTED",
        "2 verdict(s) differ from the baseline"}},
  };
  for (const auto& c : cases) {
    std::ofstream(baseline) << c.baseline;
    RunResult r = posixrt({"run", "--tree", kTree, "--no-record-durations", "--baseline", baseline,
                           "fake/1-1", "fake/2-1", "fake/4-1"});
    EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
    for (const auto& l : c.lines) EXPECT_NE(r.out.find(l), std::string::npos) << r.out;
  }
  // Without a baseline a FAIL fails the run; UNSUPPORTED does not.
  EXPECT_EQ(posixrt({"run", "--tree", kTree, "--no-record-durations", "fake/1-1", "fake/4-1"})
                .exit_status,
            0);
  // FAIL and UNRESOLVED fail a run without a baseline, as fake/2-1 and fake/3-1 show.
  EXPECT_EQ(posixrt({"run", "--tree", kTree, "--no-record-durations", "fake/2-1"}).exit_status, 1);
  EXPECT_EQ(posixrt({"run", "--tree", kTree, "--no-record-durations", "fake/3-1"}).exit_status, 1);
  unlink(baseline.c_str());
}

TEST(Runner, MatrixRunsTreesSideBySideAndHoldsEachToItsBaseline) {
  // A second target whose tree is the same programs under another name.
  std::string twin = temp_path("twin");
  std::filesystem::create_directories(twin);
  // The twin names the fake suite by absolute path and claims a different libc. It has no faultlib
  // line.
  std::ofstream(twin + "/posixrt-target.txt")
      << "target twin\nlibc musl\nemulator \nsuite " << kTree << "/suite\n";
  std::string baselines = temp_path("baselines");
  std::filesystem::create_directories(baselines);
  std::ofstream(baselines + "/fake.baseline")
      << "fake/2-1 FAIL  # fails on purpose\nfake/7-1 FAIL\n";
  std::string json = temp_path("m.json"), html = temp_path("m.html"), md = temp_path("m.md");
  std::vector<std::string> args = {
      "matrix",      "--tree",  kTree,      "--tree",   twin,      "--no-record-durations",
      "--baselines", baselines, "--json",   json,       "--html",  html,
      "--markdown",  md,        "fake/1-1", "fake/2-1", "fake/7-1"};

  // No baseline for twin: its FAILs fail the matrix, as they would a run.
  RunResult r = posixrt(args);
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  // Three tests on two targets make six runs.
  EXPECT_NE(r.out.find("matrix: 3 tests on 2 targets, 6 runs in "), std::string::npos) << r.out;
  // The twin runs the same programs, so no test's verdict differs between the targets.
  EXPECT_NE(r.out.find("0 of 3 tests differ between targets"), std::string::npos) << r.out;

  // fake/1-1 is expected to FAIL on the twin but passes. A newly passing test also fails the
  // matrix.
  std::ofstream(baselines + "/twin.baseline") << "fake/1-1 FAIL\nfake/2-1 FAIL\nfake/7-1 FAIL\n";
  r = posixrt(args);
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("not as the baseline: twin fake/1-1 expected FAIL, got PASS\n"),
            std::string::npos)
      << r.out;

  std::ofstream(baselines + "/twin.baseline") << "fake/2-1 FAIL\nfake/7-1 FAIL\n";
  r = posixrt(args);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;

  JsonValue doc = load_report(json);
  ASSERT_EQ(doc.get("targets")->array.size(), 2u);
  EXPECT_EQ(doc.get("targets")->array[1].text("name"), "twin");
  EXPECT_EQ(doc.get("targets")->array[0].text("baseline"), baselines + "/fake.baseline");
  ASSERT_EQ(doc.get("tests")->array.size(), 3u);
  // Tests keep the order they were named in, so index 2 is fake/7-1, the SIGSEGV program.
  const JsonValue& crash = doc.get("tests")->array[2];
  EXPECT_EQ(crash.text("id"), "fake/7-1");
  for (const auto& cell : crash.get("cells")->array) {
    EXPECT_EQ(cell.text("verdict"), "FAIL");
    EXPECT_EQ(cell.text("signal"), "SIGSEGV");
    EXPECT_EQ(cell.text("expected"), "FAIL");
  }
  // Test 1 is fake/2-1; cell 0 belongs to the fake target, whose baseline gave the reason.
  EXPECT_EQ(doc.get("tests")->array[1].get("cells")->array[0].text("expected_reason"),
            "fails on purpose");
  EXPECT_NE(slurp(html).find("<tr data-id=\"fake/7-1\""), std::string::npos);
  // Both trees ran here, on this machine's kernel.
  EXPECT_NE(slurp(md).find("| fake | glibc | " + kernel_name() + " | 1 | 2 | 0 | 0 | 0 | 0 |"),
            std::string::npos)
      << slurp(md);

  // The reports can be written again from the JSON alone, which is kept whole.
  std::string again = temp_path("again.json");
  RunResult from = posixrt({"matrix", "--from", json, "--json", again});
  EXPECT_EQ(from.exit_status, 0) << from.out << from.err;
  // Written from the JSON alone, the report must be byte for byte the JSON it came from.
  EXPECT_EQ(slurp(again), slurp(json));
  // A markdown report is not input for --from.
  EXPECT_EQ(posixrt({"matrix", "--from", md}).exit_status, 2);

  RunResult same = posixrt({"matrix", "--tree", kTree, "--tree", kTree, "fake/1-1"});
  EXPECT_EQ(same.exit_status, 2);
  EXPECT_NE(same.err.find("a second tree for target fake"), std::string::npos) << same.err;

  for (const auto& p : {json, html, md, again}) unlink(p.c_str());
  std::filesystem::remove_all(twin);
  std::filesystem::remove_all(baselines);
}

TEST(Runner, TapRepeatListAndCatalogueCheck) {
  RunResult tap = posixrt({"run", "--tree", kTree, "--no-record-durations", "--tap", "-",
                           "--repeat", "2", "fake/1-1", "fake/2-1", "fake/4-1"});
  EXPECT_EQ(tap.exit_status, 1);
  EXPECT_EQ(check_tap14(tap.out), "") << tap.out;
  // Three tests run twice give six TAP test points, hence the plan "1..6".
  EXPECT_NE(tap.out.find("1..6\n"), std::string::npos);
  // With TAP on stdout, the human summary moves to stderr.
  EXPECT_NE(tap.err.find("6 tests on fake"), std::string::npos) << "human report goes to stderr";

  // The pattern fake/1* matches fake/1-1 and fake/10-1 but not fake/2-1.
  RunResult list = posixrt({"list", "--tree", kTree, "fake/1*"});
  EXPECT_EQ(list.exit_status, 0);
  EXPECT_NE(list.out.find("fake/1-1   signal           The fake program behaves as 'pass'.\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("fake/10-1"), std::string::npos);
  EXPECT_EQ(list.out.find("fake/2-1"), std::string::npos);

  // The fake tree's catalogue and its programs must agree.
  RunResult check = posixrt({"check-catalogue", "--tree", kTree});
  EXPECT_EQ(check.exit_status, 0) << check.out;
}

}  // namespace
}  // namespace posixrt
