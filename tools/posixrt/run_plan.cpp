/*
 * Builds a dry-run plan by replaying the scheduler without running anything, formats that plan as
 * text, and reads a JSON run report back to find the tests to run again. planned_jobs makes one
 * estimate for each tree, repeat and id. It then pulls jobs from a Schedule and marks each one
 * finished at once, so the recorded order is the one the schedule chooses.
 */
#include "run_plan.h"

#include <cstdio>
#include <set>

#include "json.h"
#include "schedule.h"

namespace posixrt {

std::vector<PlannedJob> planned_jobs(const std::vector<ExecTree>& trees, int repeat) {
  std::vector<Estimate> estimates;
  // The loops go by tree, then run, then id, so every id's first run is queued before any id's
  // second run.
  for (std::size_t t = 0; t < trees.size(); ++t)
    for (int run = 1; run <= repeat; ++run)
      for (const auto& id : trees[t].ids)
        estimates.push_back({expected_seconds(id, trees[t].durations, trees[t].catalogue),
                             Job{id, run, uses_message_queues(id, trees[t].catalogue), t}});
  std::vector<PlannedJob> out;
  // The message-queue bound only delays such tests until one ends; without
  // running anything, the order is the schedule's own.
  Schedule schedule(estimates, INT_MAX);
  while (const Job* job = schedule.next()) {
    Job taken = *job;
    // Computed again here because the Job does not carry its estimate.
    double expected =
        expected_seconds(taken.id, trees[taken.tree].durations, trees[taken.tree].catalogue);
    out.push_back({trees[taken.tree].target.name, taken.id, taken.run, expected});
    // Marking each job finished straight away keeps next() from waiting on jobs that would still
    // be running.
    schedule.finished(taken);
  }
  return out;
}

std::string plan_text(const std::vector<PlannedJob>& jobs, bool with_target) {
  std::string o;
  std::set<std::string> tests;
  double longest = 0;
  for (const auto& j : jobs) {
    char secs[32];
    snprintf(secs, sizeof secs, "%8.2f s", j.expected_seconds);
    o += (with_target ? j.target + "  " : "") + j.id +
         (j.run > 1 ? " (run " + std::to_string(j.run) + ")" : "") + "  " + secs + "\n";
    // Keyed by target and id, so repeats count as one test but the same id in two targets counts
    // twice: one id with a repeat of 3 gives "1 test, 3 runs".
    tests.insert(j.target + "\t" + j.id);
    if (j.expected_seconds > longest) longest = j.expected_seconds;
  }
  char tail[160];
  snprintf(tail, sizeof tail,
           "%zu %s, %zu %s would run (longest expected %.2f s); nothing started\n", tests.size(),
           tests.size() == 1 ? "test" : "tests", jobs.size(), jobs.size() == 1 ? "run" : "runs",
           longest);
  return o + tail;
}

Expected<std::vector<std::string>> tests_to_rerun(const std::string& report_text,
                                                  const std::string& target) {
  Expected<JsonValue> doc = parse_json(report_text);
  if (!doc) return fail("not JSON: " + doc.error());
  // The format is checked before the target, so any JSON that is not a run report gets this
  // message.
  if (doc->kind != JsonValue::Object || doc->text("format") != "posixrt-run-1")
    return fail("not a run report (\"format\" is not \"posixrt-run-1\")");
  if (doc->text("target") != target)
    return fail("a report of target '" + doc->text("target") + "', not of " + target);
  const JsonValue* records = doc->get("records");
  if (!records || records->kind != JsonValue::Array)
    return fail("a run report needs a \"records\" array");
  std::set<std::string> ids;
  for (const auto& r : records->array) {
    std::string id = r.text("id"), verdict = r.text("verdict");
    if (id.empty() || verdict.empty()) return fail("a record without an id or a verdict");
    // Every verdict other than PASS is rerun, UNSUPPORTED and NOTRUN included; the set drops
    // repeats and sorts the ids, and empty records give an empty list, not an error.
    if (verdict != "PASS") ids.insert(id);
  }
  return std::vector<std::string>(ids.begin(), ids.end());
}

}  // namespace posixrt
