/*
 * Turns a `posixrt run` on a tree that boots a guest into one guest boot, then puts what comes
 * back where the options say. run_in_guest fixes the order: check the output options, boot_tree
 * (count the catalogue's tests, take the host's working directory, build the request with
 * guest_request, call run_guest), echo the runner's stdout and stderr, place_guest_files, then
 * print the timings. read_guest_machine reads the tree's machine description on its own; its
 * result is the GuestMachine passed in. The report names are shared by the argv sent to the guest
 * and the lookup of the files coming back, so both sides change together.
 */
#include "guest_run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "atomic_file.h"
#include "files.h"
#include "outputs.h"
#include "spawn.h"

namespace posixrt {

namespace {

namespace fs = std::filesystem;

// Where the guest's runner finds its tree and writes what comes back.
constexpr const char* kGuestTree = "/posixrt";
// guest_request tells the runner to write these under /out/, and place_guest_files looks the same
// names up in GuestRun::files; kLogs keeps its trailing slash so it also serves as a prefix test
// on those names.
const std::string kJson = "report.json", kJunit = "report.xml", kLogs = "logs/";

// Stream formatting drops trailing zeros, so 2.5 gives "2.5" and 4.0 gives "4", as the runner's
// argv in the tests expects, where to_string would give "4.000000".
std::string number(double value) {
  std::ostringstream s;
  s << value;
  return s.str();
}

// One host file: guest_request reads it before the boot and keep_durations overwrites it
// afterwards.
std::string durations_path(const Options& opt) { return opt.tree + "/posixrt-durations.tsv"; }

}  // namespace

Expected<std::optional<GuestMachine>> read_guest_machine(const std::string& tree) {
  std::string path = tree + "/posixrt-guest.txt";
  // A missing file is not an error: the empty optional means the tree does not boot a guest; a
  // file that exists but cannot be read is.
  if (access(path.c_str(), F_OK) != 0) return std::optional<GuestMachine>();
  auto text = read_file(path);
  if (!text) return fail(text.error());
  GuestMachine m;
  std::istringstream lines(*text);
  std::string line;
  // n counts blank lines too, so a message names the file's own line; an unknown key on the fourth
  // line reports ":4:".
  for (int n = 1; std::getline(lines, line); ++n) {
    if (line.empty()) continue;
    // The key ends at the first space; a line without one is all key, with an empty value.
    auto space = line.find(' ');
    std::string key = line.substr(0, space);
    std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "machine") {
      std::istringstream words(value);
      // Splitting on whitespace drops doubled spaces, so "virt  -m" gives two words. The other
      // keys keep their value as written, inner spaces included.
      for (std::string w; words >> w;) m.qemu.push_back(w);
    } else if (key == "kernel") {
      m.kernel = value;
    } else if (key == "image") {
      m.image = value;
    } else if (key == "append") {
      m.append = value;
    } else {
      return fail(path + ":" + std::to_string(n) + ": '" + key +
                  "' is not a key (machine, kernel, image, append)");
    }
  }
  // append may stay empty. A repeated key keeps its last value, except machine, whose words
  // accumulate across lines.
  if (m.qemu.empty() || m.kernel.empty() || m.image.empty())
    return fail(path + ": machine, kernel and image are all needed");
  return std::optional<GuestMachine>(m);
}

Expected<GuestRequest> guest_request(const Options& opt, const GuestMachine& machine,
                                     const std::string& host_cwd, std::size_t tests) {
  if (!opt.emulator.empty())
    return fail("--emulator does not apply to " + opt.tree +
                ", whose programs run in a booted guest");
  GuestRequest r;
  r.machine = machine;
  r.cwd = host_cwd;
  auto& a = r.argv;
  // Whatever --tree the host was given, the guest's runner always finds its tree at kGuestTree.
  a = {"run", "--tree", kGuestTree};
  // jobs goes along only when nonzero; the other numbers are always passed.
  if (opt.jobs) a.insert(a.end(), {"--jobs", std::to_string(opt.jobs)});
  a.insert(a.end(), {"--mqueue-jobs", std::to_string(opt.mqueue_jobs), "--start-burst",
                     std::to_string(opt.start_burst), "--timeout", number(opt.timeout),
                     "--timeout-multiplier", number(opt.timeout_multiplier), "--output-cap",
                     std::to_string(opt.output_cap), "--repeat", std::to_string(opt.repeat)});
  // Only TAP on standard output can be relayed, since the runner's stdout comes back as a file and
  // run_in_guest echoes it; a TAP file path is refused.
  if (opt.tap == "-") {
    a.insert(a.end(), {"--tap", "-"});
  } else if (!opt.tap.empty()) {
    return fail("--tap " + opt.tap +
                ": a booted tree streams TAP to standard output only (--tap -)");
  }
  if (!opt.record_durations) a.push_back("--no-record-durations");
  // Host report paths are replaced by fixed names under /out/; place_guest_files later copies each
  // back to the path given here.
  if (!opt.json.empty()) a.insert(a.end(), {"--json", "/out/" + kJson});
  if (!opt.junit.empty()) a.insert(a.end(), {"--junit", "/out/" + kJunit});
  if (!opt.log_dir.empty()) a.insert(a.end(), {"--log-dir", "/out/" + kLogs});
  if (!opt.baseline.empty()) {
    auto text = read_file(opt.baseline);
    if (!text) return fail("baseline " + text.error());
    // The same path as here, so that what the runner says about it reads
    // the same.
    std::string inside = (fs::path(host_cwd) / opt.baseline).lexically_normal().string();
    // A prefix test: a baseline under a directory the guest fills itself would not be the file
    // sent.
    for (const char* taken : {"/proc/", "/sys/", "/dev/", "/run.d/", "/out/", "/posixrt/"})
      if (inside.rfind(taken, 0) == 0)
        return fail("baseline " + opt.baseline + ": the guest has its own " + taken +
                    "; put the baseline elsewhere");
    // The entry's path is relative to the guest's root, hence the leading slash dropped.
    r.files.push_back({inside.substr(1), false, 0644, *text});
    a.insert(a.end(), {"--baseline", opt.baseline});
  }
  // A tree with no durations file, or one that cannot be read, just sends none.
  if (auto durations = read_file(durations_path(opt)))
    r.files.push_back({"run.d/durations.tsv", false, 0644, *durations});
  // "--" ends the options, so an operand such as "-" is not read as one.
  a.push_back("--");
  a.insert(a.end(), opt.operands.begin(), opt.operands.end());

  // Booting takes seconds under emulation; the guest shows signs of life
  // every few seconds while it runs, and the suite cannot take longer than
  // all its tests one after the other.
  double m = opt.timeout_multiplier;
  // With multiplier 4: boot 360 s, silence 120 s; with 10 tests, repeat 2 and timeout 2.5, the run
  // gets 240 + 10*2*2.5*4 = 440 s.
  r.boot_timeout = 90 * m;
  r.silence_timeout = 30 * m;
  r.run_timeout = 60 * m + static_cast<double>(tests) * opt.repeat * opt.timeout * m;
  return r;
}

void keep_durations(const Options& opt, const GuestRun& run) {
  auto durations = run.files.find("durations.tsv");
  if (opt.record_durations && durations != run.files.end())
    (void)write_file_atomically(durations_path(opt), durations->second);
}

// Works in order json, junit, logs, durations and stops at the first failure, leaving what was
// already written in place.
Status place_guest_files(const Options& opt, const GuestRun& run) {
  auto put = [](const std::string& path, const std::string& content) -> Status {
    Status written = write_file_atomically(path, content);
    if (!written) return fail("cannot write report " + written.error());
    return {};
  };
  auto find = [&](const std::string& name) -> const std::string* {
    auto it = run.files.find(name);
    return it == run.files.end() ? nullptr : &it->second;
  };
  for (auto [option, path, name] :
       {std::tuple{"--json", opt.json, kJson}, std::tuple{"--junit", opt.junit, kJunit}}) {
    if (path.empty()) continue;
    const std::string* content = find(name);
    // A report that was asked for but did not come back is an error naming its option.
    if (!content) return fail(std::string("the guest wrote no report for ") + option);
    if (auto s = put(path, *content); !s) return s;
  }
  if (!opt.log_dir.empty()) {
    std::error_code ec;
    // The log directory is made even when no logs came back.
    fs::create_directories(opt.log_dir, ec);
    if (ec) return fail("cannot write log " + opt.log_dir + ": " + ec.message());
    for (const auto& [name, content] : run.files) {
      // Only names under logs/ are logs; stdout, uname and the like are skipped here.
      if (name.rfind(kLogs, 0) != 0) continue;
      // "logs/kill/2-1.run2.log" becomes <log_dir>/kill/2-1.run2.log, its subdirectory made first.
      fs::path file = fs::path(opt.log_dir) / name.substr(kLogs.size());
      fs::create_directories(file.parent_path(), ec);
      if (ec) return fail("cannot write log " + file.parent_path().string() + ": " + ec.message());
      if (auto s = put(file.string(), content); !s) return s;
    }
  }
  keep_durations(opt, run);
  return {};
}

Expected<GuestRun> boot_tree(const Options& opt, const GuestMachine& machine) {
  // The bound on the run counts every test of the tree: the selection is the
  // guest runner's to make, and to refuse.
  std::size_t tests = 0;
  // A tree without a readable catalogue counts 0 tests, leaving only the fixed 60 s per multiplier
  // for the run.
  if (auto catalogue = read_file(opt.tree + "/suite/catalogue.tsv")) {
    std::istringstream lines(*catalogue);
    // Each nonempty line not starting with '#' counts as one test.
    for (std::string line; std::getline(lines, line);) tests += !line.empty() && line[0] != '#';
  }
  std::error_code ec;
  std::string cwd = fs::current_path(ec).string();
  if (ec) cwd = "/";
  auto request = guest_request(opt, machine, cwd, tests);
  if (!request) return fail(request.error());
  return run_guest(*request);
}

std::string guest_timings(const GuestRun& run) {
  auto it = run.files.find("uname");
  std::string kernel = it == run.files.end() ? "" : it->second;
  // The guest's uname ends in one newline, dropped so the line continues after it.
  if (!kernel.empty() && kernel.back() == '\n') kernel.pop_back();
  char line[200];
  std::snprintf(line, sizeof line, ": booted in %.1f s, suite %.1f s, reports back in %.1f s\n",
                run.boot_seconds, run.suite_seconds, run.collect_seconds);
  return "posixrt: guest " + kernel + line;
}

int run_in_guest(const Options& opt, const GuestMachine& machine) {
  // The same rules as for a run here; the files themselves come back from
  // the guest and are placed by place_guest_files.
  const std::vector<Output> outputs = {{"--json", opt.json, false, nullptr},
                                       {"--junit", opt.junit, false, nullptr},
                                       {"--log-dir", opt.log_dir, true, nullptr}};
  if (Status usable = check_outputs("run", outputs, {{"--baseline", opt.baseline}}); !usable) {
    fprintf(stderr, "%s\n", usable.error().c_str());
    // Status 2 before anything has been booted.
    return 2;
  }
  auto run = boot_tree(opt, machine);
  if (!run) {
    fprintf(stderr, "posixrt run: %s\n", run.error().c_str());
    return 2;
  }
  if (run->interrupted) {
    fprintf(stderr, "posixrt run: interrupted by %s; the guest was stopped, no reports written\n",
            signal_name(run->interrupted).c_str());
    // 128 plus the signal number, the status a shell reports for a process killed by that signal.
    return 128 + run->interrupted;
  }
  // The runner's own output, as it wrote it in the guest.
  for (auto [name, stream] : {std::pair{"stdout", stdout}, std::pair{"stderr", stderr}}) {
    auto it = run->files.find(name);
    if (it != run->files.end()) fwrite(it->second.data(), 1, it->second.size(), stream);
    fflush(stream);
  }
  int status = run->status;
  if (auto s = place_guest_files(opt, *run); !s) {
    fprintf(stderr, "posixrt: %s\n", s.error().c_str());
    // A report that could not be placed turns even a passing run into status 2; the timings are
    // still printed.
    status = 2;
  }
  fputs(guest_timings(*run).c_str(), stderr);
  return status;
}

}  // namespace posixrt
