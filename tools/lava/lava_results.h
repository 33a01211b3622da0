// What comes back from a LAVA job, read into the runner's records. Three
// documents are taken, told apart by their shape:
//   - a job's log: lava-run's, or the server's (the same YAML list of
//     {dt, lvl, msg}); results are its "results" entries, and the lines the
//     runner printed on the console (report_lava.h) give the target, libc
//     and kernel and the exact verdict and reason of every test that did not
//     pass;
//   - the server's REST API results of a job (api/v0.2/jobs/ID/tests/, JSON
//     {"results": [...]}), or its YAML export of them (a list of {name,
//     result, measurement, suite, ...}): results only; a LAVA "unknown"
//     becomes UNRESOLVED, and target and kernel must be given.
// LAVA's own cases (suite or definition "lava") are left out.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "record.h"

namespace posixrt {

struct LavaCase {
  std::string name, result;  // as LAVA has them
  double seconds = 0;        // the measurement, 0 if none
};

struct LavaNote {
  Verdict verdict = Verdict::Unresolved;
  std::string reason;
};

struct LavaJob {
  std::vector<LavaCase> cases;
  std::map<std::string, std::string> facts;  // "target", "libc", "kernel" from the console
  std::map<std::string, LavaNote> notes;     // by test id, for those that did not pass
};

// Error: what the text is not ("neither a LAVA job log nor ...").
Expected<LavaJob> read_lava_results(const std::string& text);

// What the converted run says about where it ran; empty fields are taken
// from the job, and the target must come from one or the other. No job
// names its device (a log names only the job): the device is given or "".
struct LavaWhere {
  std::string target, libc, kernel, device;
};

struct LavaRun {
  RunInfo info;                 // host: the device it ran on
  std::vector<Record> records;  // sorted by id
  // The baseline case's result ("pass", "fail"), if the job had one.
  std::optional<std::string> baseline;
};

// Error: a case whose name is no test's, a result LAVA does not give, the
// same test twice, no target, no tests.
Expected<LavaRun> lava_run(const LavaJob&, const LavaWhere&);

}  // namespace posixrt
