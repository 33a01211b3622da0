/*
 * Tests parse_command_line on full run and matrix lines and on compare, list and help lines. A
 * table of bad inputs is matched against the start of each error message, and the help text is
 * checked for how it wraps the list of default matrix targets.
 */
#include "cli.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

// The options of a command line that must parse.
Options parsed(const std::vector<std::string>& args) {
  // A failed parse records a test failure with its message and returns default Options, so the
  // checks that follow fail instead of crashing.
  Expected<Options> o = parse_command_line(args);
  EXPECT_TRUE(o) << o.error();
  return o ? *o : Options();
}

TEST(CommandLine, AcceptsTheDocumentedForms) {
  Options o;
  // Mixes separate and "=" values with the short -j form and ends with two operands; the glob
  // operand is kept verbatim.
  o = parsed({"run", "--tree", "/t", "-j", "8", "--timeout=5",
                                "--timeout-multiplier", "2.5", "--json", "r.json", "--junit=r.xml",
                                "--tap", "--log-dir", "logs", "--baseline", "b.txt", "--repeat",
                                "3", "--mqueue-jobs", "1", "--output-cap", "4096", "sigaction",
                                "kill/4-*"});
  EXPECT_EQ(o.command, "run");
  EXPECT_EQ(o.tree, "/t");
  EXPECT_EQ(o.jobs, 8);
  EXPECT_EQ(o.timeout, 5);
  EXPECT_EQ(o.timeout_multiplier, 2.5);
  EXPECT_EQ(o.json, "r.json");
  EXPECT_EQ(o.junit, "r.xml");
  EXPECT_TRUE(o.tap);
  EXPECT_EQ(o.log_dir, "logs");
  EXPECT_EQ(o.baseline, "b.txt");
  EXPECT_EQ(o.repeat, 3);
  EXPECT_EQ(o.mqueue_jobs, 1);
  EXPECT_EQ(o.output_cap, 4096u);
  EXPECT_EQ(o.operands, (std::vector<std::string>{"sigaction", "kill/4-*"}));

  // --tree given both separately and with "=" appends both in order, while o.tree stays empty.
  o = parsed({"matrix", "--tree", "/a", "--tree=/b", "--baselines", "bl", "--json",
                                "m.json", "--html", "m.html", "--markdown", "m.md", "-j", "4",
                                "--start-burst", "3", "--no-record-durations", "sched_*"});
  EXPECT_EQ(o.command, "matrix");
  EXPECT_EQ(o.trees, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(o.tree, "");
  EXPECT_EQ(o.baselines, "bl");
  EXPECT_EQ(o.json, "m.json");
  EXPECT_EQ(o.html, "m.html");
  EXPECT_EQ(o.markdown, "m.md");
  EXPECT_EQ(o.jobs, 4);
  EXPECT_EQ(o.start_burst, 3);
  EXPECT_FALSE(o.record_durations);
  EXPECT_EQ(o.operands, (std::vector<std::string>{"sched_*"}));
  // --from is accepted without any --tree.
  o = parsed({"matrix", "--from", "m.json", "--html", "m.html"});
  EXPECT_EQ(o.from, "m.json");

  o = parsed({"compare", "a.json", "b.json"});
  EXPECT_EQ(o.operands.size(), 2u);
  // For list, only a successful parse is checked.
  o = parsed({"list", "sig*"});
  o = parsed({"--help"});
  EXPECT_EQ(o.command, "help");
}

TEST(CommandLine, BadInputIsNamedWithWhatIsAccepted) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "posixrt: no command given; accepted: run, matrix, list, compare, check-catalogue"},
      {{"walk"}, "posixrt: unknown command 'walk'; accepted: run, matrix, list, compare, check-catalogue"},
      {{"run", "--jsn", "x"}, "posixrt run: unknown option '--jsn'; see 'posixrt --help'"},
      {{"run", "-j", "0"}, "posixrt run: option -j: '0' is not a whole number from 1 to 2147483647"},
      // Beyond int: refused before any conversion, naming the largest accepted.
      {{"run", "-j", "2147483648"}, "posixrt run: option -j: '2147483648' is not a whole number from 1 to 2147483647"},
      {{"run", "--output-cap", "1e300"}, "posixrt run: option --output-cap: '1e300' is not a whole number from 1 to 2147483647"},
      {{"run", "--repeat", "nan"}, "posixrt run: option --repeat: 'nan' is not a whole number from 1 to 2147483647"},
      // Timeouts: finite and at most a million seconds, alone or multiplied.
      {{"run", "--timeout", "inf"}, "posixrt run: option --timeout: 'inf' is not a number greater than 0 and at most 1000000"},
      {{"run", "--timeout", "1e10"}, "posixrt run: option --timeout: '1e10' is not a number greater than 0 and at most 1000000"},
      {{"run", "--timeout", "nan"}, "posixrt run: option --timeout: 'nan' is not a number greater than 0"},
      {{"matrix", "--timeout-multiplier", "infinity"}, "posixrt matrix: option --timeout-multiplier: 'infinity' is not a number greater than 0 and at most 1000000"},
      {{"run", "--timeout", "1000", "--timeout-multiplier", "1001"},
       "posixrt run: --timeout 1000 times --timeout-multiplier 1001 is more than 1000000 s; accepted: a product from 0 to 1000000"},
      {{"run", "--jobs", "two"}, "posixrt run: option --jobs: 'two' is not a whole number"},
      {{"run", "--timeout", "-1"}, "posixrt run: option --timeout: '-1' is not a number greater than 0"},
      {{"run", "--repeat", "1.5"}, "posixrt run: option --repeat: '1.5' is not a whole number"},
      {{"run", "--json"}, "posixrt run: option --json needs a value"},
      {{"run", "--tap=yes"}, "posixrt run: unknown option '--tap=yes'"},
      {{"list", "--json", "x"}, "posixrt list: unknown option '--json'"},
      {{"compare", "a.json"}, "posixrt compare: needs exactly two JSON reports, got 1"},
      {{"compare", "--tree", "t", "a", "b"}, "posixrt compare: unknown option '--tree'"},
      {{"check-catalogue", "x"}, "posixrt check-catalogue: takes no operands, got 'x'"},
      // What only makes sense for one target's run is refused by the matrix, and back.
      {{"matrix", "--baseline", "b"}, "posixrt matrix: unknown option '--baseline'"},
      {{"matrix", "--repeat", "2"}, "posixrt matrix: unknown option '--repeat'"},
      {{"matrix", "--tap"}, "posixrt matrix: unknown option '--tap'"},
      {{"matrix", "--junit", "j.xml"}, "posixrt matrix: unknown option '--junit'"},
      {{"run", "--html", "m.html"}, "posixrt run: unknown option '--html'"},
      {{"run", "--baselines", "d"}, "posixrt run: unknown option '--baselines'"},
      {{"matrix", "--tree"}, "posixrt matrix: option --tree needs a value"},
  };
  // Each case is matched as a prefix of the message, so an entry may stop early, as the "nan"
  // timeout entry does. Every error must also fit on one line.
  for (const auto& c : cases) {
    Expected<Options> o = parse_command_line(c.args);
    ASSERT_FALSE(o) << c.error;
    EXPECT_EQ(o.error().rfind(c.error, 0), 0u) << "got: " << o.error();
    EXPECT_EQ(o.error().find('\n'), std::string::npos);
  }
}

TEST(CommandLine, HelpListsTheTargetsAMatrixRunsByDefault) {
  const std::string start = "  --tree DIR              a target's build tree (repeatable; default: every built\n";
  // Five names wrap exactly as shown, each continuation line indented 26 columns.
  std::string text = usage({"host", "host-musl", "arm-musl", "arm-glibc", "i386-glibc"});
  EXPECT_NE(text.find(start +
                      "                          sibling of the tree posixrt was built in: host, host-musl,\n"
                      "                          arm-musl, arm-glibc, i386-glibc)\n"
                      "  --baselines DIR "),
            std::string::npos)
      << text;
  // With no targets the closing parenthesis follows "built in".
  text = usage({});
  EXPECT_NE(text.find(start + "                          sibling of the tree posixrt was built in)\n"),
            std::string::npos)
      << text;
  // One long name goes on a line of its own rather than past the margin.
  text = usage({"host", std::string(60, 'x')});
  // The line ending in "host," is 73 columns, and adding a space and the 61-character word gives
  // 135, past 88. The word goes to a new line, where 26 plus 61 is 87 and fits.
  EXPECT_NE(text.find("built in: host,\n                          " + std::string(60, 'x') + ")\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace posixrt
