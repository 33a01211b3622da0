// posixrt-from-lava: a LAVA job's results as the runner's JSON report, which
// `posixrt matrix --from` takes beside local runs and `posixrt compare` reads.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "atomic_file.h"
#include "baseline.h"
#include "files.h"
#include "lava_results.h"
#include "report_json.h"

using namespace posixrt;

namespace {

// Returns 2 on any read, parse or write error, 1 when a --baseline is given and some verdict
// differs from it, and 0 otherwise.
int convert(const std::string& input, const LavaWhere& where, const std::string& json,
            const std::string& baseline_path) {
  // The input may be at most 1 GiB.
  Expected<std::string> text = read_file(input, std::size_t(1) << 30);
  if (!text) {
    fprintf(stderr, "posixrt-from-lava: %s\n", text.error().c_str());
    return 2;
  }
  Expected<LavaJob> job = read_lava_results(*text);
  if (!job) {
    fprintf(stderr, "posixrt-from-lava: %s: %s\n", input.c_str(), job.error().c_str());
    return 2;
  }
  Expected<LavaRun> run = lava_run(*job, where);
  if (!run) {
    fprintf(stderr, "posixrt-from-lava: %s: %s\n", input.c_str(), run.error().c_str());
    return 2;
  }
  std::vector<std::string> ids;
  for (const Record& r : run->records) ids.push_back(r.id);
  std::optional<Baseline> baseline;
  if (!baseline_path.empty()) {
    // The baseline is read with this run's test ids.
    Expected<Baseline> read = read_baseline(baseline_path, ids);
    if (!read) {
      fprintf(stderr, "posixrt-from-lava: baseline %s\n", read.error().c_str());
      return 2;
    }
    baseline = std::move(*read);
  }
  if (!json.empty()) {
    // The report is written before any comparison, so it exists even when the exit status is 1.
    if (Status written = write_file_atomically(json, json_report(run->info, run->records));
        !written) {
      fprintf(stderr, "posixrt-from-lava: cannot write report %s\n", written.error().c_str());
      return 2;
    }
  }
  // The printf below reads counts[0] to counts[4] as PASS, FAIL, UNRESOLVED, UNSUPPORTED and
  // NOTRUN, so these indices follow the integer values of Verdict.
  int counts[5] = {};
  for (const Record& r : run->records) ++counts[static_cast<int>(r.verdict)];
  printf("%zu tests of %s on %s (%s): %d PASS, %d FAIL, %d UNRESOLVED, %d UNSUPPORTED, %d NOTRUN\n",
         run->records.size(), run->info.target.c_str(),
         run->info.host.empty() ? "an unnamed device" : run->info.host.c_str(),
         run->info.kernel.empty() ? "kernel not given" : run->info.kernel.c_str(), counts[0],
         counts[1], counts[2], counts[3], counts[4]);
  // This is the job's own baseline case from LAVA, unrelated to the --baseline file.
  printf("the job's own baseline case: %s\n", run->baseline ? run->baseline->c_str() : "none");
  // Without --baseline, failing tests still exit 0.
  if (!baseline) return 0;
  std::vector<Difference> diffs = differences(*baseline, run->records);
  for (const Difference& d : diffs) printf("%s\n", difference_line(d).c_str());
  printf(diffs.empty() ? "every verdict matches the baseline %s\n"
                       : "verdicts differ from the baseline %s\n",
         baseline_path.c_str());
  return diffs.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Turns a LAVA job's results (the job's log, or the results the server's REST API gives "
      "for it) into posixrt's JSON run report."};
  std::string input, json, baseline;
  LavaWhere where;
  app.add_option("input", input, "the job's log (lava-run's or the server's) or its results")
      ->required();
  app.add_option("--json", json, "where to write the run report");
  app.add_option("--target", where.target, "the target that ran (default: from the job's log)");
  app.add_option("--libc", where.libc, "its C library (default: from the job's log)");
  app.add_option("--kernel", where.kernel, "the kernel it ran on (default: from the job's log)");
  app.add_option("--device", where.device, "the board or device it ran on");
  app.add_option("--baseline", baseline,
                 "expected verdicts; exit 0 exactly when every result matches");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints help or the parse error; help yields 0, and any other parse error maps to 2,
    // as convert's errors do.
    return app.exit(e) == 0 ? 0 : 2;
  }
  return convert(input, where, json, baseline);
}
