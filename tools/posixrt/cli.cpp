#include "cli.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <type_traits>

#include "spawn.h"

namespace posixrt {

namespace {

// Words after an option's description column, wrapped as the help text is.
std::string wrapped(const std::vector<std::string>& words) {
  const std::string indent(26, ' ');
  const std::size_t width = 88;
  std::string out, line = indent;
  for (const auto& w : words) {
    if (line.size() > indent.size() && line.size() + 1 + w.size() > width) {
      out += line + "\n";
      line = indent;
    }
    line += (line.size() > indent.size() ? " " : "") + w;
  }
  return out + line + "\n";
}

// What a matrix runs without --tree, after "(repeatable; default: every built".
std::string default_trees_text(const std::vector<std::string>& targets) {
  std::vector<std::string> words = {"sibling", "of",  "the",   "tree",
                                    "posixrt", "was", "built", "in"};
  if (targets.empty()) {
    words.back() += ")";
    return wrapped(words);
  }
  words.back() += ":";
  for (std::size_t i = 0; i < targets.size(); ++i)
    words.push_back(targets[i] + (i + 1 < targets.size() ? "," : ")"));
  return wrapped(words);
}

}  // namespace

std::string usage(const std::vector<std::string>& targets) {
  return "usage: posixrt run [OPTIONS] [SELECTOR ...]\n"
         "       posixrt matrix [OPTIONS] [SELECTOR ...]\n"
         "       posixrt list [--tree DIR] [--exclude GLOB] [SELECTOR ...]\n"
         "       posixrt compare A.json B.json\n"
         "       posixrt check-catalogue [--tree DIR]\n"
         "       posixrt --version\n"
         "-h and --help after any command show this text.\n"
         "A SELECTOR is a test id (sigaction/4-58), a glob (sigaction/4-*, sig*), an interface\n"
         "(sigaction) or a subsystem (clock); none selects every test. run and list select alike.\n"
         "Numbers are decimal; each option takes one value unless said to repeat.\n"
         "run options:\n"
         "  --tree DIR              build tree to run (default: the one posixrt was built in)\n"
         "  --exclude GLOB          leave out the tests GLOB selects (repeatable)\n"
         "  --rerun REPORT.json     only the tests not PASS in that earlier report of this target\n"
         "  --dry-run               print what would run, in order; start nothing\n"
         "  -v, --verbose           a line for every test, PASS too\n"
         "  -j, --jobs N            tests running at once, 1 to 1024 (default: all of them)\n"
         "  --mqueue-jobs N         message-queue tests running at once, 1 to 64 (default 2)\n"
         "  --start-burst N         tests starting up (first 50 ms) at once, 1 to 1024 (default "
         "8)\n"
         "  --timeout S             seconds before a test is killed, above 0 (default 60)\n"
         "  --timeout-multiplier M  multiply every timeout, for slow emulators, above 0 and at\n"
         "                          most 1000 (default 1); timeout times multiplier at most "
         "1000000\n"
         "  --output-cap BYTES      output kept per stream, 1 to 16777216 (default 1048576)\n"
         "  --repeat N              run each test N times (1 to 100) and report unstable verdicts\n"
         "  --baseline FILE         expected verdicts; exit 0 exactly when they all match\n"
         "  --json FILE             every record as JSON (format: docs/report.schema.json)\n"
         "  --junit FILE            JUnit XML\n"
         "  --tap FILE              TAP as results come in; FILE - is standard output (the rest\n"
         "                          then goes to standard error)\n"
         "  --log-dir DIR           one log file per test\n"
         "  --lava                  LAVA test-case signals on standard output, for a LAVA job\n"
         "  --no-record-durations   leave the tree's durations file alone\n"
         "  --emulator CMD          start every program through CMD (words split at blanks),\n"
         "                          e.g. a copied tree of another architecture under qemu\n"
         "matrix: every target at once under one scheduler, one report with targets across;\n"
         "takes the run options above except --repeat, --junit, --log-dir, --baseline, --tap,\n"
         "--rerun, --verbose, and:\n"
         "  --tree DIR              a target's build tree (repeatable; default: every built\n" +
         default_trees_text(targets) +
         "  --baselines DIR         hold each target to DIR/<target>.baseline where there is one;\n"
         "                          exit 0 exactly when every cell matches\n"
         "  --json FILE             the matrix as JSON\n"
         "  --html FILE             the matrix as one self-contained HTML page\n"
         "  --markdown FILE         counts per target and differing tests, for CI comments\n"
         "  --from FILE             run nothing: write the reports from a matrix or run JSON\n"
         "                          file (repeatable: their columns side by side)\n"
         "verdicts: PASS, FAIL, UNRESOLVED, UNSUPPORTED (what the program said); MISSING (a\n"
         "catalogued program absent or not executable); NOTRUN (not started, or ended by the\n"
         "interrupt that stopped the run)\n"
         "exit status of run and matrix:\n"
         "  0    every selected test PASS or UNSUPPORTED (with a baseline: every verdict as it\n"
         "       expects)\n"
         "  1    some test FAIL, UNRESOLVED or MISSING (with a baseline: some verdict differs\n"
         "       from it; NOTRUN never does)\n"
         "  2    usage, setup or I/O error (bad option or input file, refused destination,\n"
         "       failed probe, failed write): one line on standard error, no test records\n"
         "  128+N  interrupted by signal N; the reports written hold NOTRUN records\n"
         "list, compare and check-catalogue: 0 done (compare: no difference), 1 a difference\n"
         "or a catalogue problem found, 2 usage, input or write error.\n"
         "Colour marks verdicts on a terminal; NO_COLOR or TERM=dumb turn it off.\n";
}

std::string version_text(const std::string& version, const std::string& commit) {
  return "posixrt " + (version.empty() ? std::string("unknown") : version) + " (commit " +
         (commit.empty() ? std::string("unknown") : commit) + ")\n";
}

namespace {

// Digits only: no sign, blank, base prefix or exponent, so "0x10" or "1e9"
// cannot pass as another number than the one a reader sees.
std::optional<long long> decimal_whole(const std::string& s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Digits with at most one decimal point between them ("1.5", "30", "0.25").
std::optional<double> decimal_real(const std::string& s) {
  std::size_t digits = 0, points = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return std::nullopt;
  }
  if (digits == 0 || points > 1 || s.front() == '.' || s.back() == '.' || s.size() > 32)
    return std::nullopt;
  return strtod(s.c_str(), nullptr);
}

std::string number_text(double d) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

const char* const kCommands = "run, matrix, list, compare, check-catalogue";

}  // namespace

Expected<Options> parse_command_line(const std::vector<std::string>& args) {
  Options o;
  if (args.empty())
    return fail(std::string("posixrt: no command given; accepted: ") + kCommands +
                " (see 'posixrt --help')");
  o.command = args[0];
  if (o.command == "-h" || o.command == "--help" || o.command == "help") {
    o.command = "help";
    return o;
  }
  if (o.command == "--version") {
    if (args.size() > 1)
      return fail("posixrt --version: takes nothing after it, got '" + args[1] + "'");
    o.command = "version";
    return o;
  }
  if (o.command != "run" && o.command != "matrix" && o.command != "list" &&
      o.command != "compare" && o.command != "check-catalogue")
    return fail("posixrt: unknown command '" + o.command + "'; accepted: " + kCommands +
                ", --help, --version");

  const bool is_matrix = o.command == "matrix";
  const bool only_run = o.command == "run";
  const bool is_run = only_run || is_matrix;  // options that start programs
  const bool takes_tree = o.command != "compare";
  const bool selects = is_run || o.command == "list";
  bool options_done = false;
  std::set<std::string> given;  // single-value options seen, by their long name
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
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
    if ((name == "-h" || name == "--help") && !has_value) {
      o.help = true;
      continue;
    }
    auto need_value = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    auto missing = [&] { return fail("option " + name + " needs a value"); };
    // The long name an option is known by, for "given twice".
    const std::string long_name = name == "-j" ? "--jobs" : name == "-v" ? "--verbose" : name;
    auto once = [&]() -> Status {
      if (!given.insert(long_name).second)
        return fail("option " + long_name + " given twice; it takes one value");
      return {};
    };
    auto whole = [&](Range range, auto* field) -> Status {
      if (Status s = once(); !s) return s;
      if (!need_value()) return missing();
      std::optional<long long> n = decimal_whole(value);
      if (!n || *n < range.min || *n > range.max)
        return fail("option " + name + ": '" + value + "' is not a decimal whole number from " +
                    std::to_string(range.min) + " to " + std::to_string(range.max));
      *field = static_cast<std::remove_pointer_t<decltype(field)>>(*n);
      return {};
    };
    auto real = [&](double max, double* field) -> Status {
      if (Status s = once(); !s) return s;
      if (!need_value()) return missing();
      std::optional<double> d = decimal_real(value);
      if (!d || !(*d > 0 && *d <= max))
        return fail("option " + name + ": '" + value +
                    "' is not a decimal number greater than 0 and at most " + number_text(max));
      *field = *d;
      return {};
    };
    auto text = [&](std::string* field) -> Status {
      if (Status s = once(); !s) return s;
      if (!need_value() || value.empty()) return missing();
      *field = value;
      return {};
    };
    auto flag = [&](bool* field, bool set_to) -> Status {
      if (Status s = once(); !s) return s;
      *field = set_to;
      return {};
    };
    Status err;
    if (name == "--tree" && is_matrix) {
      if (!need_value() || value.empty())
        return fail("posixrt matrix: option --tree needs a value");
      o.trees.push_back(value);
    } else if (name == "--tree" && takes_tree) {
      err = text(&o.tree);
    } else if (name == "--exclude" && selects) {
      if (!need_value() || value.empty())
        err = missing();
      else
        o.excludes.push_back(value);
    } else if ((name == "-j" || name == "--jobs") && is_run) {
      err = whole(kJobsRange, &o.jobs);
    } else if (name == "--start-burst" && is_run) {
      err = whole(kStartBurstRange, &o.start_burst);
    } else if (name == "--mqueue-jobs" && is_run) {
      err = whole(kMqueueJobsRange, &o.mqueue_jobs);
    } else if (name == "--timeout" && is_run) {
      err = real(kMaxTimeoutSeconds, &o.timeout);
    } else if (name == "--timeout-multiplier" && is_run) {
      err = real(kMaxTimeoutMultiplier, &o.timeout_multiplier);
    } else if (name == "--output-cap" && is_run) {
      err = whole(kOutputCapRange, &o.output_cap);
    } else if (name == "--repeat" && only_run) {
      err = whole(kRepeatRange, &o.repeat);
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
      std::string from;
      err = text(&from);
      o.from.push_back(from);
    } else if (name == "--emulator" && is_run) {
      err = text(&o.emulator);
    } else if (name == "--tap" && only_run) {
      // Once a flag for standard output: "--tap" followed by another option
      // or by nothing says what it takes now, rather than take that option
      // as a file name.
      if (!has_value && i + 1 < args.size() && args[i + 1].size() > 1 && args[i + 1][0] == '-')
        err = fail("option --tap needs a value: a file, or - for standard output (got '" +
                   args[i + 1] + "')");
      else
        err = text(&o.tap);
      if (!err && err.error() == "option --tap needs a value")
        err = fail("option --tap needs a value: a file, or - for standard output");
    } else if (name == "--rerun" && only_run) {
      err = text(&o.rerun);
    } else if (name == "--dry-run" && is_run && !has_value) {
      err = flag(&o.dry_run, true);
    } else if ((name == "-v" || name == "--verbose") && only_run && !has_value) {
      err = flag(&o.verbose, true);
    } else if (name == "--lava" && only_run && !has_value) {
      err = flag(&o.lava, true);
    } else if (name == "--no-record-durations" && is_run && !has_value) {
      err = flag(&o.record_durations, false);
    } else {
      return fail("posixrt " + o.command + ": unknown option '" + a + "'; see 'posixrt " +
                  o.command + " --help' for the accepted ones");
    }
    if (!err) return fail("posixrt " + o.command + ": " + err.error());
  }
  if (o.help) return o;
  if (o.timeout * o.timeout_multiplier > kMaxTimeoutSeconds) {
    const std::string max_seconds = number_text(kMaxTimeoutSeconds);
    return fail("posixrt " + o.command + ": --timeout " + number_text(o.timeout) +
                " times --timeout-multiplier " + number_text(o.timeout_multiplier) +
                " is more than " + max_seconds + " s; accepted: a product from 0 to " +
                max_seconds);
  }
  if (!o.tap.empty() && o.lava) return fail("posixrt run: --tap and --lava cannot go together");
  if (o.command == "compare" && o.operands.size() != 2)
    return fail("posixrt compare: needs exactly two JSON reports, got " +
                std::to_string(o.operands.size()));
  if (o.command == "check-catalogue" && !o.operands.empty())
    return fail("posixrt check-catalogue: takes no operands, got '" + o.operands[0] + "'");
  return o;
}

}  // namespace posixrt
