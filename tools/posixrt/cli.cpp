#include "cli.h"

#include <climits>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "spawn.h"

namespace posixrt {

std::string usage() {
  return "usage: posixrt run [OPTIONS] [TEST-ID | GLOB | INTERFACE ...]\n"
         "       posixrt matrix [OPTIONS] [TEST-ID | GLOB | INTERFACE ...]\n"
         "       posixrt list [--tree DIR] [TEST-ID | GLOB | INTERFACE ...]\n"
         "       posixrt compare A.json B.json\n"
         "       posixrt check-catalogue [--tree DIR]\n"
         "run options:\n"
         "  --tree DIR              build tree to run (default: the one posixrt was built in)\n"
         "  -j, --jobs N            tests running at once (default: all of them)\n"
         "  --mqueue-jobs N         message-queue tests running at once (default 2)\n"
         "  --start-burst N         tests starting up (first 50 ms) at once (default 8)\n"
         "  --timeout S             seconds before a test is killed (default 60)\n"
         "  --timeout-multiplier M  multiply every timeout, for slow emulators (default 1)\n"
         "  --output-cap BYTES      output kept per stream (default 1048576)\n"
         "  --repeat N              run each test N times and report unstable verdicts\n"
         "  --baseline FILE         expected verdicts; exit 0 exactly when they all match\n"
         "  --json FILE             every record as JSON\n"
         "  --junit FILE            JUnit XML\n"
         "  --tap                   TAP 14 on standard output (the rest goes to standard error)\n"
         "  --log-dir DIR           one log file per test\n"
         "  --no-record-durations   leave the tree's durations file alone\n"
         "  --emulator CMD          start every program through CMD (words split at blanks),\n"
         "                          e.g. a copied tree of another architecture under qemu\n"
         "matrix: every target at once under one scheduler, one report with targets across;\n"
         "takes the run options above except --repeat, --junit, --log-dir, --baseline, --tap, and:\n"
         "  --tree DIR              a target's build tree (repeatable; default: every built\n"
         "                          sibling of the tree posixrt was built in, one per target\n"
         "                          of targets.tsv)\n"
         "  --baselines DIR         hold each target to DIR/<target>.baseline where there is one;\n"
         "                          exit 0 exactly when every cell matches\n"
         "  --json FILE             the matrix as JSON\n"
         "  --html FILE             the matrix as one self-contained HTML page\n"
         "  --markdown FILE         counts per target and differing tests, for CI comments\n"
         "  --from FILE             run nothing: write the reports from a matrix JSON file\n";
}

namespace {

bool to_number(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end;
  errno = 0;
  *out = strtod(s.c_str(), &end);
  return *end == '\0' && errno == 0;
}

}  // namespace

std::string parse_command_line(const std::vector<std::string>& args, Options* out) {
  Options o;
  if (args.empty())
    return "posixrt: no command given; accepted: run, matrix, list, compare, check-catalogue";
  o.command = args[0];
  if (o.command == "-h" || o.command == "--help" || o.command == "help") {
    o.command = "help";
    *out = o;
    return "";
  }
  if (o.command != "run" && o.command != "matrix" && o.command != "list" &&
      o.command != "compare" && o.command != "check-catalogue")
    return "posixrt: unknown command '" + o.command +
           "'; accepted: run, matrix, list, compare, check-catalogue";

  bool is_matrix = o.command == "matrix";
  bool only_run = o.command == "run";
  bool is_run = only_run || is_matrix;  // options that start programs
  bool takes_tree = o.command != "compare";
  bool options_done = false;
  char max_buf[32];
  snprintf(max_buf, sizeof max_buf, "%.0f", kMaxTimeoutSeconds);
  const std::string max_seconds = max_buf;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i];
    if (options_done || a.empty() || a[0] != '-' || a == "-") {
      o.operands.push_back(a);
      continue;
    }
    if (a == "--") {
      options_done = true;
      continue;
    }
    std::string name = a, value;
    bool has_value = false;
    auto eq = a.find('=');
    if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      has_value = true;
    }
    auto need_value = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    auto missing = [&] { return "option " + name + " needs a value"; };
    auto positive_int = [&](int* field, int min) -> std::string {
      if (!need_value()) return missing();
      double d;
      // In range before the cast: a cast of a double beyond int is undefined.
      if (!to_number(value, &d) || !(d >= min && d <= INT_MAX) || d != std::floor(d))
        return "option " + name + ": '" + value + "' is not a whole number from " +
               std::to_string(min) + " to " + std::to_string(INT_MAX);
      *field = static_cast<int>(d);
      return "";
    };
    auto positive_real = [&](double* field) -> std::string {
      if (!need_value()) return missing();
      double d;
      if (!to_number(value, &d) || !(d > 0 && d <= kMaxTimeoutSeconds))
        return "option " + name + ": '" + value + "' is not a number greater than 0 and at most " +
               max_seconds;
      *field = d;
      return "";
    };
    auto text = [&](std::string* field) -> std::string {
      if (!need_value() || value.empty()) return missing();
      *field = value;
      return "";
    };
    std::string err;
    if (name == "--tree" && is_matrix) {
      std::string tree;
      err = text(&tree);
      o.trees.push_back(tree);
    } else if (name == "--tree" && takes_tree) {
      err = text(&o.tree);
    } else if ((name == "-j" || name == "--jobs") && is_run) {
      err = positive_int(&o.jobs, 1);
    } else if (name == "--start-burst" && is_run) {
      err = positive_int(&o.start_burst, 1);
    } else if (name == "--mqueue-jobs" && is_run) {
      err = positive_int(&o.mqueue_jobs, 1);
    } else if (name == "--timeout" && is_run) {
      err = positive_real(&o.timeout);
    } else if (name == "--timeout-multiplier" && is_run) {
      err = positive_real(&o.timeout_multiplier);
    } else if (name == "--output-cap" && is_run) {
      int cap = 0;
      err = positive_int(&cap, 1);
      o.output_cap = static_cast<std::size_t>(cap);
    } else if (name == "--repeat" && only_run) {
      err = positive_int(&o.repeat, 1);
    } else if (name == "--json" && is_run) {
      err = text(&o.json);
    } else if (name == "--junit" && only_run) {
      err = text(&o.junit);
    } else if (name == "--log-dir" && only_run) {
      err = text(&o.log_dir);
    } else if (name == "--baseline" && only_run) {
      err = text(&o.baseline);
    } else if (name == "--baselines" && is_matrix) {
      err = text(&o.baselines);
    } else if (name == "--html" && is_matrix) {
      err = text(&o.html);
    } else if (name == "--markdown" && is_matrix) {
      err = text(&o.markdown);
    } else if (name == "--from" && is_matrix) {
      err = text(&o.from);
    } else if (name == "--emulator" && is_run) {
      err = text(&o.emulator);
    } else if (name == "--tap" && only_run && !has_value) {
      o.tap = true;
    } else if (name == "--no-record-durations" && is_run && !has_value) {
      o.record_durations = false;
    } else {
      return "posixrt " + o.command + ": unknown option '" + a +
             "'; see 'posixrt --help' for the accepted ones";
    }
    if (!err.empty()) return "posixrt " + o.command + ": " + err;
  }
  if (o.timeout * o.timeout_multiplier > kMaxTimeoutSeconds) {
    char buf[128];
    snprintf(buf, sizeof buf, "--timeout %g times --timeout-multiplier %g", o.timeout,
             o.timeout_multiplier);
    return "posixrt " + o.command + ": " + buf + " is more than " + max_seconds +
           " s; accepted: a product from 0 to " + max_seconds;
  }
  if (o.command == "compare" && o.operands.size() != 2)
    return "posixrt compare: needs exactly two JSON reports, got " +
           std::to_string(o.operands.size());
  if (o.command == "check-catalogue" && !o.operands.empty())
    return "posixrt check-catalogue: takes no operands, got '" + o.operands[0] + "'";
  *out = o;
  return "";
}

}  // namespace posixrt
