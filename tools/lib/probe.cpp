/*
 * Runs a tree's probe program through the same launcher as the tests and checks that it echoed a
 * fresh token and exited with kProbeStatus. The token joins the process id with the steady clock,
 * so a launcher that never runs the program cannot give the expected answer. On failure the
 * message spells out the launcher command and a short account of what came back.
 */
#include "probe.h"

#include <unistd.h>

#include <chrono>

#include "programs.h"
#include "spawn.h"

namespace posixrt {

std::string probe_path(const Target& t) { return t.suite_dir + "/posixrt-probe"; }

bool probe_answered(const std::string& out, int exit_status, const std::string& token) {
  // The output must match exactly, trailing newline included; any extra output fails.
  return exit_status == kProbeStatus && out == "posixrt-probe " + token + "\n";
}

// What came back, in a few words and the start of the output.
static std::string what_came_back(const RunResult& r) {
  std::string how;
  if (!r.started) return "it could not be started: " + r.start_error;
  if (r.timed_out)
    how = "it did not end within its time";
  else if (r.term_signal)
    how = "it died by " + signal_name(r.term_signal);
  else
    how = "exit status " + std::to_string(r.exit_status);
  // Falls back to stderr when stdout is empty; only the first line is kept, cut at 120 characters.
  std::string first = r.out.empty() ? r.err : r.out;
  first = first.substr(0, first.find('\n'));
  if (first.size() > 120) first = first.substr(0, 120) + "...";
  return how + (first.empty() ? ", no output" : ", output \"" + first + "\"");
}

Status probe_launch(const Target& target) {
  std::string program = probe_path(target);
  if (!is_executable(program))
    return fail("no probe program " + program + " (a tree built before it had one? rebuild it)");
  std::string token = std::to_string(getpid()) + "-" +
                      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  Launch l = launch_command(target, program);
  SpawnRequest req;
  req.argv = l.argv;
  req.argv.push_back(token);
  req.env = l.env;
  // A 30 s limit and a 4096-byte cap keep a hanging or chatty launcher from holding up the run;
  // the expected answer is far shorter.
  req.timeout_seconds = 30;
  req.output_cap = 4096;
  RunResult r = run_one(req);
  // Only a normal exit counts, so a timeout or a death by signal never passes as an answer.
  if (r.exited && probe_answered(r.out, r.exit_status, token)) return {};
  std::string launcher;
  for (const auto& w : l.argv) launcher += (launcher.empty() ? "" : " ") + w;
  return fail("the probe program did not answer: " + launcher + " " + token + " gave " +
              what_came_back(r) + "; expected exit status " + std::to_string(kProbeStatus) +
              " and its value echoed (is the emulator right?)");
}

}  // namespace posixrt
