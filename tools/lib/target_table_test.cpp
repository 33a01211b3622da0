/*
 * Tests the target table parser and its lookups. One test parses a small table and reads back
 * every column, the lookup by name and the joined name list. Another test feeds texts that must
 * each be refused and compares the exact error message. The last test reads the project's own
 * table and checks facts every row must have, then checks the error for a path that does not
 * exist.
 */
#include "target_table.h"

#include <gtest/gtest.h>

#include <string>

namespace posixrt {
namespace {

// Starts with '#', so the parser skips it like any comment. Its words follow kTargetColumns, so a
// table can carry its own header.
const char* const kHeader =
    "#name\tlibc\tversion\tarch\tabi\tcc\tflags\tsysroot\tlauncher\t"
    "runner_cxx\tpackages\tkernel\tchecks\n";

TEST(TargetTable, ReadsEveryColumnAndDashAsNone) {
  // A comment, a blank line and the header come before three rows. Only tabs split columns, so the
  // spaces inside the arm row's flags and launcher stay within one column.
  std::string text =
      std::string("# a comment\n\n") + kHeader +
      "host\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tcmake  gcc\t-\tall\n"
      "arm-x\tmusl\t1.2.3\tarm\tarmel\tarm-gcc\t-DA=1 -DB\t/sys/root\tqemu-arm -L /r\tarm-g++\t"
      "musl-dev:armhf\tvmlinuz\tlinks\n"
      "x-musl-1.2.5\tmusl\t1.2.5\tx86_64\tamd64\tgcc\t-specs=${sysroot}/s\tsysroot\t-\tg++\t"
      "musl-dev:amd64/trixie\t-\tall\n";
  auto rows = parse_target_table(text, "t.tsv");
  ASSERT_TRUE(rows.ok()) << rows.error();
  ASSERT_EQ(rows->size(), 3u);
  const TargetRow& host = (*rows)[0];
  EXPECT_EQ(host.name, "host");
  // A "-" column reads as the empty string, not as a literal dash.
  EXPECT_EQ(host.cc, "");
  EXPECT_EQ(host.flags, "");
  EXPECT_EQ(host.launcher, "");
  EXPECT_EQ(host.runner_cxx, "g++");
  // The two spaces in "cmake  gcc" give two packages, not an empty third one between them.
  EXPECT_EQ(host.packages, (std::vector<std::string>{"cmake", "gcc"}));
  EXPECT_EQ(host.kernel, "");
  EXPECT_EQ(host.checks, "all");
  const TargetRow& arm = (*rows)[1];
  EXPECT_EQ(arm.libc, "musl");
  EXPECT_EQ(arm.version, "1.2.3");
  EXPECT_EQ(arm.arch, "arm");
  EXPECT_EQ(arm.abi, "armel");
  EXPECT_EQ(arm.cc, "arm-gcc");
  EXPECT_EQ(arm.flags, "-DA=1 -DB");
  EXPECT_EQ(arm.sysroot, "/sys/root");
  EXPECT_EQ(arm.launcher, "qemu-arm -L /r");
  EXPECT_EQ(arm.packages, (std::vector<std::string>{"musl-dev:armhf"}));
  EXPECT_EQ(arm.kernel, "vmlinuz");
  EXPECT_EQ(arm.checks, "links");
  const TargetRow& release = (*rows)[2];
  EXPECT_EQ(release.name, "x-musl-1.2.5");
  // "${sysroot}" is kept exactly as written; the parser does not expand it.
  EXPECT_EQ(release.flags, "-specs=${sysroot}/s");
  // A relative sysroot is kept as written, not made absolute.
  EXPECT_EQ(release.sysroot, "sysroot");
  EXPECT_EQ(release.packages, (std::vector<std::string>{"musl-dev:amd64/trixie"}));
  // find_target_row returns a pointer into the vector itself, which is why its address can be
  // compared with &arm.
  EXPECT_EQ(find_target_row(*rows, "arm-x"), &arm);
  // The match is by whole name: "arm" is a prefix of "arm-x" but finds nothing.
  EXPECT_EQ(find_target_row(*rows, "arm"), nullptr);
  EXPECT_EQ(target_names(*rows), "host, arm-x, x-musl-1.2.5");
  EXPECT_EQ(target_names(*rows, "|"), "host|arm-x|x-musl-1.2.5");
}

// A whole-table error carries only the path. An error about one row also carries that row's line,
// counted from 1 over every line, comments included.
TEST(TargetTable, NamesFileLineAndWhatIsWrong) {
  const std::string good = "host\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tgcc\t-\tall\n";
  struct Case {
    std::string text;
    std::string error;
  };
  // A name may hold '-' and '.' but not start with either, so both "-" and ".x" are refused. An
  // empty column or a trailing space is refused, not trimmed. The overlong row has only 12
  // columns, yet the length error is what comes back, so length is checked before the column
  // count.
  const Case cases[] = {
      {"",
       "t.tsv: no target rows (name libc version arch abi cc flags sysroot launcher runner_cxx "
       "packages kernel checks)"},
      {"# only a comment\n",
       "t.tsv: no target rows (name libc version arch abi cc flags sysroot "
       "launcher runner_cxx packages kernel checks)"},
      {good + "x\tglibc\t2.36\n",
       "t.tsv:2: 3 tab-separated columns, expected 13 (name libc version arch abi cc flags sysroot "
       "launcher runner_cxx packages kernel checks)"},
      {"host glibc 2.36 x86_64 amd64 - - - - g++ gcc - all\n",
       "t.tsv:1: 1 tab-separated columns, expected 13 (name libc version arch abi cc flags sysroot "
       "launcher runner_cxx packages kernel checks)"},
      {good + good, "t.tsv:2: target 'host' is already in the table"},
      {"Host\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tgcc\t-\tall\n",
       "t.tsv:1: target name 'Host' is not made of a-z, 0-9, '-' and '.' (neither first)"},
      {"a/b\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tgcc\t-\tall\n",
       "t.tsv:1: target name 'a/b' is not made of a-z, 0-9, '-' and '.' (neither first)"},
      {"-\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tgcc\t-\tall\n",
       "t.tsv:1: target name '-' is not made of a-z, 0-9, '-' and '.' (neither first)"},
      {"host\tglibc\t2.36\tx86_64\tamd64\t\t-\t-\t-\tg++\tgcc\t-\tall\n",
       "t.tsv:1: column cc is empty or has blanks at its ends; write \"-\" for none"},
      {"host\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tgcc\t-\tall \n",
       "t.tsv:1: column checks is empty or has blanks at its ends; write \"-\" for none"},
      {".x\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tgcc\t-\tall\n",
       "t.tsv:1: target name '.x' is not made of a-z, 0-9, '-' and '.' (neither first)"},
      {"host\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tgcc\t-\tsome\n",
       "t.tsv:1: column checks is 'some'; expected all or links"},
      {"host\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tgcc\t-\tall\r\n",
       "t.tsv:1: ends in a carriage return; lines end in \\n alone"},
      {"host\tglibc\t2.36\tx86_64\tamd64\t-\t" + std::string(kTargetLineBytes, 'f') +
           "\t-\t-\tg++\tgcc\t-\n",
       "t.tsv:1: longer than the limit of 4096 bytes"},
      {[] {
         std::string many;
         for (std::size_t i = 0; i <= kTargetRows; ++i)
           many += "t" + std::to_string(i) +
                   "\tglibc\t2.36\tx86_64\tamd64\t-\t-\t-\t-\tg++\tgcc\t-\tall\n";
         return many;
       }(),
       "t.tsv:257: more than the limit of 256 targets"},
  };
  // Every case must fail, and the message must match in full.
  for (const Case& c : cases) {
    auto rows = parse_target_table(c.text, "t.tsv");
    ASSERT_FALSE(rows.ok()) << c.text;
    EXPECT_EQ(rows.error(), c.error) << c.text;
  }
}

TEST(TargetTable, ReadsTheProjectsTableAndReportsAMissingFile) {
  // POSIXRT_TARGET_TABLE must expand to a string path to the project's table.
  auto rows = read_target_table(POSIXRT_TARGET_TABLE);
  ASSERT_TRUE(rows.ok()) << rows.error();
  // The host tree is the one the tools are built in; everything else is relative to it.
  const TargetRow* host = find_target_row(*rows, "host");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->cc, "");
  EXPECT_EQ(host->launcher, "");
  // The parser maps "-" to an empty string, so these checks ensure the project's table writes real
  // values in these columns.
  for (const TargetRow& row : *rows) {
    EXPECT_FALSE(row.libc.empty()) << row.name;
    EXPECT_FALSE(row.arch.empty()) << row.name;
    EXPECT_FALSE(row.abi.empty()) << row.name;
    EXPECT_FALSE(row.runner_cxx.empty()) << row.name;
    EXPECT_TRUE(row.checks == "all" || row.checks == "links") << row.name;
  }
  // The message is the path, then the system's text for a missing file.
  auto missing = read_target_table("/nonexistent/targets.tsv");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "/nonexistent/targets.tsv: No such file or directory");
}

}  // namespace
}  // namespace posixrt
