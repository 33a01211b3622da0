#include "cli.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

// The options of a command line that must parse.
Options parsed(const std::vector<std::string>& args) {
  Expected<Options> o = parse_command_line(args);
  EXPECT_TRUE(o) << o.error();
  return o ? *o : Options();
}

TEST(CommandLine, AcceptsTheDocumentedForms) {
  Options o;
  o = parsed({"run",
              "--tree",
              "/t",
              "-j",
              "8",
              "--timeout=5",
              "--timeout-multiplier",
              "2.5",
              "--json",
              "r.json",
              "--junit=r.xml",
              "--tap",
              "-",
              "--log-dir",
              "logs",
              "--baseline",
              "b.txt",
              "--repeat",
              "3",
              "--mqueue-jobs",
              "1",
              "--output-cap",
              "4096",
              "sigaction",
              "kill/4-*"});
  EXPECT_EQ(o.command, "run");
  EXPECT_EQ(o.tree, "/t");
  EXPECT_EQ(o.jobs, 8);
  EXPECT_EQ(o.timeout, 5);
  EXPECT_EQ(o.timeout_multiplier, 2.5);
  EXPECT_EQ(o.json, "r.json");
  EXPECT_EQ(o.junit, "r.xml");
  EXPECT_EQ(o.tap, "-");
  EXPECT_EQ(o.log_dir, "logs");
  EXPECT_EQ(o.baseline, "b.txt");
  EXPECT_EQ(o.repeat, 3);
  EXPECT_EQ(o.mqueue_jobs, 1);
  EXPECT_EQ(o.output_cap, 4096u);
  EXPECT_EQ(o.operands, (std::vector<std::string>{"sigaction", "kill/4-*"}));

  o = parsed({"matrix", "--tree", "/a", "--tree=/b", "--baselines", "bl", "--json", "m.json",
              "--html", "m.html", "--markdown", "m.md", "-j", "4", "--start-burst", "3",
              "--no-record-durations", "sched_*"});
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
  o = parsed({"matrix", "--from", "m.json", "--html", "m.html"});
  EXPECT_EQ(o.from, std::vector<std::string>{"m.json"});

  o = parsed({"compare", "a.json", "b.json"});
  EXPECT_EQ(o.operands.size(), 2u);
  o = parsed({"list", "sig*"});
  o = parsed({"--help"});
  EXPECT_EQ(o.command, "help");

  o = parsed({"run", "--tap=out.tap", "--exclude", "sigaction/4-*", "--exclude=clock", "--rerun",
              "old.json", "--dry-run", "-v", "clock"});
  EXPECT_EQ(o.tap, "out.tap");
  EXPECT_EQ(o.excludes, (std::vector<std::string>{"sigaction/4-*", "clock"}));
  EXPECT_EQ(o.rerun, "old.json");
  EXPECT_TRUE(o.dry_run);
  EXPECT_TRUE(o.verbose);
  o = parsed({"list", "--exclude", "sig*", "clock"});
  EXPECT_EQ(o.excludes, (std::vector<std::string>{"sig*"}));
  // The largest values of each documented range are accepted, decimals too.
  o = parsed({"run", "--repeat", "100", "--output-cap", "16777216", "-j", "1024", "--mqueue-jobs",
              "64", "--start-burst", "1024", "--timeout", "0.5", "--timeout-multiplier", "1000"});
  EXPECT_EQ(o.repeat, 100);
  EXPECT_EQ(o.output_cap, 16777216u);
  EXPECT_EQ(o.jobs, 1024);
  EXPECT_EQ(o.timeout, 0.5);
  EXPECT_EQ(o.timeout_multiplier, 1000);
  o = parsed({"--version"});
  EXPECT_EQ(o.command, "version");
}

TEST(CommandLine, HelpAfterEveryCommandWhateverElseIsGiven) {
  for (const char* command : {"run", "matrix", "list", "compare", "check-catalogue"})
    for (const char* flag : {"-h", "--help"}) {
      // Operands a command would otherwise refuse (compare needs two) do not matter.
      Options o = parsed({command, flag});
      EXPECT_EQ(o.command, command);
      EXPECT_TRUE(o.help) << command << " " << flag;
      o = parsed({command, "x", flag});
      EXPECT_TRUE(o.help) << command << " x " << flag;
    }
  std::string text = usage({});
  // The exit statuses and what the two verdicts a program cannot give mean.
  for (const char* needle :
       {"  0    every selected test PASS", "  1    some test FAIL, UNRESOLVED or MISSING",
        "  2    usage, setup or I/O error", "  128+N  interrupted by signal N",
        "NOTRUN (not started", "MISSING (a", "NO_COLOR"})
    EXPECT_NE(text.find(needle), std::string::npos) << needle;
  for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos;
       start = nl + 1)
    EXPECT_LE(nl - start, 90u) << text.substr(start, nl - start);
  EXPECT_EQ(version_text("0.1.0", "abc123def456"), "posixrt 0.1.0 (commit abc123def456)\n");
  EXPECT_EQ(version_text("0.1.0", ""), "posixrt 0.1.0 (commit unknown)\n");
}

TEST(CommandLine, BadInputIsNamedWithWhatIsAccepted) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "posixrt: no command given; accepted: run, matrix, list, compare, check-catalogue (see"},
      {{"walk"},
       "posixrt: unknown command 'walk'; accepted: run, matrix, list, compare, check-catalogue"},
      {{"run", "--jsn", "x"}, "posixrt run: unknown option '--jsn'; see 'posixrt run --help'"},
      // Decimal only, within the documented ranges; the line names option, value and range.
      {{"run", "-j", "0"},
       "posixrt run: option -j: '0' is not a decimal whole number from 1 to 1024"},
      {{"run", "-j", "2147483648"},
       "posixrt run: option -j: '2147483648' is not a decimal whole number from 1 to 1024"},
      {{"run", "--repeat", "2147483647"},
       "posixrt run: option --repeat: '2147483647' is not a decimal whole number from 1 to 100"},
      {{"run", "--repeat", "1000000"},
       "posixrt run: option --repeat: '1000000' is not a decimal whole number from 1 to 100"},
      {{"run", "--repeat", "99999999999999999999999"},
       "posixrt run: option --repeat: '99999999999999999999999' is not a decimal whole number"},
      {{"run", "--output-cap", "1e9"},
       "posixrt run: option --output-cap: '1e9' is not a decimal whole number from 1 to 16777216"},
      {{"run", "--output-cap", "16777217"},
       "posixrt run: option --output-cap: '16777217' is not a decimal whole number from 1 to "
       "16777216"},
      {{"run", "--output-cap", "0x100"}, "posixrt run: option --output-cap: '0x100' is not"},
      {{"run", "--repeat", "nan"},
       "posixrt run: option --repeat: 'nan' is not a decimal whole number from 1 to 100"},
      {{"run", "--repeat", "+3"}, "posixrt run: option --repeat: '+3' is not"},
      {{"run", "--repeat", " 3"}, "posixrt run: option --repeat: ' 3' is not"},
      {{"run", "--repeat", "1.5"},
       "posixrt run: option --repeat: '1.5' is not a decimal whole number"},
      {{"matrix", "--mqueue-jobs", "65"},
       "posixrt matrix: option --mqueue-jobs: '65' is not a decimal whole number from 1 to 64"},
      {{"run", "--start-burst", "-1"},
       "posixrt run: option --start-burst: '-1' is not a decimal whole number from 1 to 1024"},
      {{"run", "--jobs", "two"}, "posixrt run: option --jobs: 'two' is not a decimal whole number"},
      {{"run", "--timeout", "0x10"},
       "posixrt run: option --timeout: '0x10' is not a decimal number greater than 0 and at most "
       "1000000"},
      {{"run", "--timeout", "1e3"}, "posixrt run: option --timeout: '1e3' is not a decimal number"},
      {{"run", "--timeout", "inf"}, "posixrt run: option --timeout: 'inf' is not a decimal number"},
      {{"run", "--timeout", "nan"}, "posixrt run: option --timeout: 'nan' is not a decimal number"},
      {{"run", "--timeout", "0"},
       "posixrt run: option --timeout: '0' is not a decimal number greater than 0"},
      {{"run", "--timeout", "-1"},
       "posixrt run: option --timeout: '-1' is not a decimal number greater than 0"},
      {{"run", "--timeout", ".5"}, "posixrt run: option --timeout: '.5' is not"},
      {{"run", "--timeout", "1.2.3"}, "posixrt run: option --timeout: '1.2.3' is not"},
      {{"run", "--timeout", "1000001"},
       "posixrt run: option --timeout: '1000001' is not a decimal number greater than 0 and at "
       "most 1000000"},
      {{"matrix", "--timeout-multiplier", "1001"},
       "posixrt matrix: option --timeout-multiplier: '1001' is not a decimal number greater than 0 "
       "and at most 1000"},
      {{"run", "--timeout", "1000.5", "--timeout-multiplier", "1000"},
       "posixrt run: --timeout 1000.5 times --timeout-multiplier 1000 is more than 1000000 s; "
       "accepted: a product from 0 to 1000000"},
      // A single-value option given twice: refused, not the last one kept.
      {{"run", "--tree", "A", "--tree", "B"},
       "posixrt run: option --tree given twice; it takes one value"},
      {{"list", "--tree=A", "--tree=A"}, "posixrt list: option --tree given twice"},
      {{"run", "-j", "2", "--jobs", "3"}, "posixrt run: option --jobs given twice"},
      {{"run", "--json", "a", "--json", "b"}, "posixrt run: option --json given twice"},
      {{"run", "--tap", "-", "--tap", "x"}, "posixrt run: option --tap given twice"},
      {{"run", "--dry-run", "--dry-run"}, "posixrt run: option --dry-run given twice"},
      {{"matrix", "--from", "a", "--from", "b"}, "posixrt matrix: option --from given twice"},
      {{"run", "--tap"},
       "posixrt run: option --tap needs a value: a file, or - for standard output"},
      {{"run", "--tap", "--json", "x"},
       "posixrt run: option --tap needs a value: a file, or - for standard output (got '--json')"},
      {{"run", "--exclude"}, "posixrt run: option --exclude needs a value"},
      {{"compare", "--exclude", "x", "a", "b"}, "posixrt compare: unknown option '--exclude'"},
      {{"matrix", "--rerun", "r.json"}, "posixrt matrix: unknown option '--rerun'"},
      {{"run", "--help=yes"}, "posixrt run: unknown option '--help=yes'"},
      {{"--version", "x"}, "posixrt --version: takes nothing after it"},
      {{"run", "--json"}, "posixrt run: option --json needs a value"},
      {{"list", "--json", "x"}, "posixrt list: unknown option '--json'"},
      {{"compare", "a.json"}, "posixrt compare: needs exactly two JSON reports, got 1"},
      {{"compare", "--tree", "t", "a", "b"}, "posixrt compare: unknown option '--tree'"},
      {{"check-catalogue", "x"}, "posixrt check-catalogue: takes no operands, got 'x'"},
      // What only makes sense for one target's run is refused by the matrix, and back.
      {{"matrix", "--baseline", "b"}, "posixrt matrix: unknown option '--baseline'"},
      {{"matrix", "--repeat", "2"}, "posixrt matrix: unknown option '--repeat'"},
      {{"matrix", "--tap", "-"}, "posixrt matrix: unknown option '--tap'"},
      {{"matrix", "--junit", "j.xml"}, "posixrt matrix: unknown option '--junit'"},
      {{"run", "--html", "m.html"}, "posixrt run: unknown option '--html'"},
      {{"run", "--baselines", "d"}, "posixrt run: unknown option '--baselines'"},
      {{"matrix", "--tree"}, "posixrt matrix: option --tree needs a value"},
  };
  for (const auto& c : cases) {
    Expected<Options> o = parse_command_line(c.args);
    ASSERT_FALSE(o) << c.error;
    EXPECT_EQ(o.error().rfind(c.error, 0), 0u) << "got: " << o.error();
    EXPECT_EQ(o.error().find('\n'), std::string::npos);
  }
}

TEST(CommandLine, HelpListsTheTargetsAMatrixRunsByDefault) {
  const std::string start =
      "  --tree DIR              a target's build tree (repeatable; default: every built\n";
  std::string text = usage({"host", "host-musl", "arm-musl", "arm-glibc", "i386-glibc"});
  EXPECT_NE(
      text.find(
          start +
          "                          sibling of the tree posixrt was built in: host, host-musl,\n"
          "                          arm-musl, arm-glibc, i386-glibc)\n"
          "  --baselines DIR "),
      std::string::npos)
      << text;
  text = usage({});
  EXPECT_NE(
      text.find(start + "                          sibling of the tree posixrt was built in)\n"),
      std::string::npos)
      << text;
  // One long name goes on a line of its own rather than past the margin.
  text = usage({"host", std::string(60, 'x')});
  EXPECT_NE(text.find("built in: host,\n                          " + std::string(60, 'x') + ")\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace posixrt
