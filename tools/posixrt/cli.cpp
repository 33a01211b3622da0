/*
 * Builds the help text and turns the argument vector into Options. parse_command_line takes the
 * command word first, then walks the remaining arguments once. Non-option words, and everything
 * after "--", go to operands; each option is matched only for the commands it belongs to. Value
 * checks run in small lambdas that share the loop index. Checks that involve more than one option
 * or the operand count run after the loop, since options may come in any order.
 */
#include "cli.h"

#include <climits>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "spawn.h"

namespace posixrt {

namespace {

// Words after an option's description column, wrapped as the help text is.
std::string wrapped(const std::vector<std::string>& words) {
  // Greedy fill at a 26-column indent and width 88. A word starts a new line only if the current
  // line already holds a word, so a word too long for the width sits alone on its line rather than
  // leaving an empty one.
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
  // Continues usage's "(repeatable; default: every built". With no targets the phrase closes as
  // "built in)"; otherwise it becomes "built in:" followed by each target with a comma, and the
  // last one closes with ")".
  std::vector<std::string> words = {"sibling", "of", "the", "tree", "posixrt", "was", "built", "in"};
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
         "  --tree DIR              a target's build tree (repeatable; default: every built\n" +
         default_trees_text(targets) +
         "  --baselines DIR         hold each target to DIR/<target>.baseline where there is one;\n"
         "                          exit 0 exactly when every cell matches\n"
         "  --json FILE             the matrix as JSON\n"
         "  --html FILE             the matrix as one self-contained HTML page\n"
         "  --markdown FILE         counts per target and differing tests, for CI comments\n"
         "  --from FILE             run nothing: write the reports from a matrix JSON file\n";
}

namespace {

// The whole string must be consumed. The empty check comes first because on "" strtod leaves end
// at the terminator and would yield 0. errno catches out-of-range input such as "1e400". "inf" and
// "nan" pass here and are refused by the callers' range checks.
std::optional<double> to_number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end;
  errno = 0;
  double d = strtod(s.c_str(), &end);
  if (*end != '\0' || errno != 0) return std::nullopt;
  return d;
}

}  // namespace

Expected<Options> parse_command_line(const std::vector<std::string>& args) {
  Options o;
  if (args.empty())
    return fail("posixrt: no command given; accepted: run, matrix, list, compare, check-catalogue");
  o.command = args[0];
  // Help returns at once, and any further arguments are ignored.
  if (o.command == "-h" || o.command == "--help" || o.command == "help") {
    o.command = "help";
    return o;
  }
  if (o.command != "run" && o.command != "matrix" && o.command != "list" &&
      o.command != "compare" && o.command != "check-catalogue")
    return fail("posixrt: unknown command '" + o.command +
                "'; accepted: run, matrix, list, compare, check-catalogue");

  bool is_matrix = o.command == "matrix";
  bool only_run = o.command == "run";
  // is_run covers run and matrix, only_run just run, and takes_tree every command except compare.
  bool is_run = only_run || is_matrix;  // options that start programs
  bool takes_tree = o.command != "compare";
  bool options_done = false;
  char max_buf[32];
  // The limit is formatted once without decimals, for the messages below.
  snprintf(max_buf, sizeof max_buf, "%.0f", kMaxTimeoutSeconds);
  const std::string max_seconds = max_buf;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i];
    // Empty words and a lone "-" are operands, and after "--" every word is.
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
    // Only long options take "=value". "-j=8" keeps its whole text as the name, matches nothing
    // and is reported as unknown.
    if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      has_value = true;
    }
    // Takes the next argument, whatever it looks like, and advances i past it. It fails only when
    // the arguments run out.
    auto need_value = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    auto missing = [&] { return fail("option " + name + " needs a value"); };
    // The range test is written negated so NaN, which fails every comparison, is refused. The
    // floor test refuses 1.5, and "2147483648" is refused for exceeding INT_MAX before any cast.
    auto positive_int = [&](int* field, int min) -> Status {
      if (!need_value()) return missing();
      std::optional<double> d = to_number(value);
      // In range before the cast: a cast of a double beyond int is undefined.
      if (!d || !(*d >= min && *d <= INT_MAX) || *d != std::floor(*d))
        return fail("option " + name + ": '" + value + "' is not a whole number from " +
                    std::to_string(min) + " to " + std::to_string(INT_MAX));
      *field = static_cast<int>(*d);
      return {};
    };
    // Accepts the range (0, kMaxTimeoutSeconds]. The negated test refuses NaN as well as infinity.
    auto positive_real = [&](double* field) -> Status {
      if (!need_value()) return missing();
      std::optional<double> d = to_number(value);
      if (!d || !(*d > 0 && *d <= kMaxTimeoutSeconds))
        return fail("option " + name + ": '" + value +
                    "' is not a number greater than 0 and at most " + max_seconds);
      *field = *d;
      return {};
    };
    // An empty value counts as missing, so "--json=" gives "needs a value".
    auto text = [&](std::string* field) -> Status {
      if (!need_value() || value.empty()) return missing();
      *field = value;
      return {};
    };
    Status err;
    // For matrix, --tree is repeatable and each one is appended in order. For the other commands
    // that take it, the last one wins.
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
      // The cap is parsed as an int, so it is at most INT_MAX bytes.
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
      return fail("posixrt " + o.command + ": unknown option '" + a +
                  "'; see 'posixrt --help' for the accepted ones");
    }
    // Any helper's error gets the "posixrt COMMAND: " prefix.
    if (!err) return fail("posixrt " + o.command + ": " + err.error());
  }
  // Each value is checked alone in the loop, but the product can still exceed the limit: 1000
  // times 1001 is 1001000. It is checked here because the two options may come in either order.
  if (o.timeout * o.timeout_multiplier > kMaxTimeoutSeconds) {
    char buf[128];
    snprintf(buf, sizeof buf, "--timeout %g times --timeout-multiplier %g", o.timeout,
             o.timeout_multiplier);
    return fail("posixrt " + o.command + ": " + buf + " is more than " + max_seconds +
                " s; accepted: a product from 0 to " + max_seconds);
  }
  // Operand counts are checked last, once every word has been sorted into options or operands.
  if (o.command == "compare" && o.operands.size() != 2)
    return fail("posixrt compare: needs exactly two JSON reports, got " +
                std::to_string(o.operands.size()));
  if (o.command == "check-catalogue" && !o.operands.empty())
    return fail("posixrt check-catalogue: takes no operands, got '" + o.operands[0] + "'");
  return o;
}

}  // namespace posixrt
