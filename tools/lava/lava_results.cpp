/*
 * Reads what a LAVA job returns into a LavaJob, then turns it into a LavaRun. read_lava_results
 * parses the text once. A top-level mapping with "lvl" marks lava-run's log of one mapping per
 * line, which log_lines parses again line by line. The document's shape then picks read_log, which
 * also collects the console's facts and notes through read_console_line, or read_results_list.
 * lava_run combines the given LavaWhere with those facts, maps each case name to a test id and
 * refines LAVA's result with the console note. It refuses contradictions and duplicates and sorts
 * the records.
 */
#include "lava_results.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "lava_name.h"
#include "report_lava.h"
#include "yaml_tree.h"

namespace posixrt {

namespace {

bool lava_own(const std::string& suite) {
  // The server names a definition's suite "<index>_<name>"; its own is "lava".
  return suite == "lava";
}

// Only a whole, non-negative number counts: "0.0100000000" gives 0.01, while "", "1.5s" and "-1"
// give 0.
double seconds_of(const std::string& s) {
  if (s.empty()) return 0;
  char* end = nullptr;
  double d = strtod(s.c_str(), &end);
  return end && *end == '\0' && d >= 0 ? d : 0;
}

// "posixrt-lava FAIL sigaction/1-1: why" and "posixrt-lava kernel Linux ...".
void read_console_line(const std::string& line, LavaJob& job) {
  // The prefix may appear anywhere in the line. Trailing CR and spaces are trimmed, since console
  // lines can end in "\r".
  std::string prefix = kLavaFactPrefix;
  std::size_t at = line.find(prefix);
  if (at == std::string::npos) return;
  std::string rest = line.substr(at + prefix.size());
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
  std::size_t blank = rest.find(' ');
  if (blank == std::string::npos) return;
  std::string word = rest.substr(0, blank), value = rest.substr(blank + 1);
  // A fact keeps everything after its word, spaces included: "kernel Linux 6.1 x" stores "Linux
  // 6.1 x".
  if (word == "target" || word == "libc" || word == "kernel") {
    job.facts[word] = value;
    return;
  }
  std::optional<Verdict> verdict = parse_verdict(word);
  // If parse_verdict gives nothing, the word NOTRUN still maps to NotRun.
  if (!verdict && word == "NOTRUN") verdict = Verdict::NotRun;
  // The first ": " splits id from reason: "FAIL a/1-1: why: x" gives id "a/1-1" and reason "why:
  // x". A later line for the same id replaces the earlier one.
  std::size_t colon = value.find(": ");
  if (!verdict || colon == std::string::npos) return;
  std::string id = value.substr(0, colon);
  if (id != "baseline") job.notes[id] = {*verdict, value.substr(colon + 2)};
}

Status read_log(const YamlNode& root, LavaJob& job) {
  for (const YamlNode& entry : root.items) {
    std::string level = entry.text("lvl");
    const YamlNode* msg = entry.get("msg");
    if (!msg) continue;
    if (level == "target" && msg->kind == YamlNode::Scalar) {
      read_console_line(msg->scalar, job);
    } else if (level == "results" && msg->kind == YamlNode::Mapping) {
      // Cases from LAVA's own definition and entries without a case name are left out.
      if (lava_own(msg->text("definition")) || msg->text("case").empty()) continue;
      job.cases.push_back(
          {msg->text("case"), msg->text("result"), seconds_of(msg->text("measurement"))});
    }
  }
  return {};
}

void read_results_list(const std::vector<YamlNode>& items, LavaJob& job) {
  for (const YamlNode& r : items) {
    if (lava_own(r.text("suite")) || r.text("name").empty()) continue;
    job.cases.push_back({r.text("name"), r.text("result"), seconds_of(r.text("measurement"))});
  }
}

// Only the first item decides the shape; later items are read without the same check.
bool is_log(const YamlNode& root) {
  return root.kind == YamlNode::Sequence && !root.items.empty() &&
         root.items[0].kind == YamlNode::Mapping && root.items[0].get("lvl");
}

bool is_results_list(const YamlNode& root) {
  return root.kind == YamlNode::Sequence && !root.items.empty() &&
         root.items[0].kind == YamlNode::Mapping && root.items[0].get("name") &&
         root.items[0].get("result");
}

// lava-run writes its log as one flow mapping a line, without the "- " of
// the server's copy: not one YAML document, so each line is read alone.
Expected<YamlNode> log_lines(const std::string& text) {
  YamlNode log;
  log.kind = YamlNode::Sequence;
  // number counts blank lines too, so an error names the physical line.
  std::size_t start = 0, number = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Expected<YamlNode> entry = parse_yaml(line);
    // One bad line fails the whole log.
    if (!entry || entry->kind != YamlNode::Mapping || !entry->get("lvl"))
      return fail("line " + std::to_string(number) + " is not a log entry {dt, lvl, msg}");
    log.items.push_back(std::move(*entry));
  }
  return log;
}

}  // namespace

Expected<LavaJob> read_lava_results(const std::string& text) {
  Expected<YamlNode> root = parse_yaml(text);
  if (!root) return fail("not YAML or JSON: " + root.error());
  // Here the whole text read as one log entry, so it is taken as lava-run's log and reparsed line
  // by line.
  if (root->kind == YamlNode::Mapping && root->get("lvl")) {
    root = log_lines(text);
    if (!root) return fail("not a LAVA job log: " + root.error());
  }
  LavaJob job;
  // The log is tested first. Then a bare results list is tried, and last the REST API's
  // {"results": [...]}.
  if (is_log(*root)) {
    if (Status s = read_log(*root, job); !s) return fail(s.error());
  } else if (is_results_list(*root)) {
    read_results_list(root->items, job);
  } else if (const YamlNode* results =
                 root->kind == YamlNode::Mapping ? root->get("results") : nullptr;
             results && results->kind == YamlNode::Sequence) {
    read_results_list(results->items, job);
  } else {
    return fail(
        "neither a LAVA job log (a list of {dt, lvl, msg}) nor a job's results (a list of "
        "{name, result, ...} or the REST API's {\"results\": [...]})");
  }
  return job;
}

Expected<LavaRun> lava_run(const LavaJob& job, const LavaWhere& where) {
  auto fact = [&](const std::string& given, const char* key) {
    auto found = job.facts.find(key);
    // A non-empty given value wins, then the console's fact, else "".
    return !given.empty() ? given : found != job.facts.end() ? found->second : "";
  };
  LavaRun run;
  run.info.target = fact(where.target, "target");
  if (run.info.target.empty())
    return fail(
        "the job does not say which target ran (no 'posixrt-lava target' line): give --target");
  run.info.libc = fact(where.libc, "libc");
  run.info.kernel = fact(where.kernel, "kernel");
  // No job names its device, so host is only what was given.
  run.info.host = where.device;
  std::set<std::string> seen;
  for (const LavaCase& c : job.cases) {
    // The baseline case becomes no record. Its result and measurement describe the whole run, and
    // a second such case would overwrite them.
    if (c.name == kLavaBaselineCase) {
      run.baseline = c.result;
      run.info.seconds = c.seconds;
      continue;
    }
    Expected<std::string> id = from_lava_name(c.name);
    if (!id) return fail(id.error());
    if (!seen.insert(*id).second) return fail("test " + *id + " has two results in the job");
    Record r;
    r.id = *id;
    // "sigaction/1-1" gives "sigaction"; an id without '/' is taken whole.
    r.interface = id->substr(0, id->find('/'));
    r.seconds = c.seconds;
    if (c.result == "pass") {
      r.verdict = Verdict::Pass;
    } else if (c.result == "fail" || c.result == "skip" || c.result == "unknown") {
      auto note = job.notes.find(*id);
      if (note != job.notes.end()) {
        r.verdict = note->second.verdict;
        r.reason = note->second.reason;
      } else {
        r.verdict = c.result == "fail"   ? Verdict::Fail
                    : c.result == "skip" ? Verdict::Unsupported
                                         : Verdict::Unresolved;
        r.reason = "LAVA result " + c.result;
      }
      // The verdict, mapped back to a LAVA result, must match what LAVA recorded: a console FAIL
      // with a LAVA skip is refused.
      if (lava_result(r.verdict) != c.result)
        return fail("test " + *id + ": LAVA says " + c.result + " but the console says " +
                    verdict_name(r.verdict));
    } else {
      return fail("test " + *id + ": '" + c.result +
                  "' is not a LAVA result (pass, fail, skip, unknown)");
    }
    run.records.push_back(std::move(r));
  }
  if (run.records.empty()) return fail("the job holds no posixrt test results");
  // Sorting makes the order independent of the job's: mq_open, then sched_setparam, then
  // sigaction.
  std::sort(run.records.begin(), run.records.end(),
            [](const Record& a, const Record& b) { return a.id < b.id; });
  return run;
}

}  // namespace posixrt
