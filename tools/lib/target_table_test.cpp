#include "target_table.h"

#include <gtest/gtest.h>

#include <string>

namespace posixrt {
namespace {

const char* const kHeader =
    "#name\tlibc\tversion\tarch\tcc\tflags\tsysroot\tlauncher\trunner_cxx\tpackages\tkernel\n";

TEST(TargetTable, ReadsEveryColumnAndDashAsNone) {
  std::string text =
      std::string("# a comment\n\n") + kHeader +
      "host\tglibc\t2.36\tx86_64\t-\t-\t-\t-\tg++\tcmake  gcc\t-\n"
      "arm-x\tmusl\t1.2.3\tarm\tarm-gcc\t-DA=1 -DB\t/sys/root\tqemu-arm -L /r\tarm-g++\t"
      "musl-dev:armhf\tvmlinuz\n";
  auto rows = parse_target_table(text, "t.tsv");
  ASSERT_TRUE(rows.ok()) << rows.error();
  ASSERT_EQ(rows->size(), 2u);
  const TargetRow& host = (*rows)[0];
  EXPECT_EQ(host.name, "host");
  EXPECT_EQ(host.cc, "");
  EXPECT_EQ(host.flags, "");
  EXPECT_EQ(host.launcher, "");
  EXPECT_EQ(host.runner_cxx, "g++");
  EXPECT_EQ(host.packages, (std::vector<std::string>{"cmake", "gcc"}));
  EXPECT_EQ(host.kernel, "");
  const TargetRow& arm = (*rows)[1];
  EXPECT_EQ(arm.libc, "musl");
  EXPECT_EQ(arm.version, "1.2.3");
  EXPECT_EQ(arm.arch, "arm");
  EXPECT_EQ(arm.cc, "arm-gcc");
  EXPECT_EQ(arm.flags, "-DA=1 -DB");
  EXPECT_EQ(arm.sysroot, "/sys/root");
  EXPECT_EQ(arm.launcher, "qemu-arm -L /r");
  EXPECT_EQ(arm.packages, (std::vector<std::string>{"musl-dev:armhf"}));
  EXPECT_EQ(arm.kernel, "vmlinuz");
  EXPECT_EQ(find_target_row(*rows, "arm-x"), &arm);
  EXPECT_EQ(find_target_row(*rows, "arm"), nullptr);
  EXPECT_EQ(target_names(*rows), "host, arm-x");
  EXPECT_EQ(target_names(*rows, "|"), "host|arm-x");
}

TEST(TargetTable, NamesFileLineAndWhatIsWrong) {
  const std::string good = "host\tglibc\t2.36\tx86_64\t-\t-\t-\t-\tg++\tgcc\t-\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"",
       "t.tsv: no target rows (name libc version arch cc flags sysroot launcher runner_cxx "
       "packages kernel)"},
      {"# only a comment\n",
       "t.tsv: no target rows (name libc version arch cc flags sysroot "
       "launcher runner_cxx packages kernel)"},
      {good + "x\tglibc\t2.36\n",
       "t.tsv:2: 3 tab-separated columns, expected 11 (name libc version arch cc flags sysroot "
       "launcher runner_cxx packages kernel)"},
      {"host glibc 2.36 x86_64 - - - - g++ gcc -\n",
       "t.tsv:1: 1 tab-separated columns, expected 11 (name libc version arch cc flags sysroot "
       "launcher runner_cxx packages kernel)"},
      {good + good, "t.tsv:2: target 'host' is already in the table"},
      {"Host\tglibc\t2.36\tx86_64\t-\t-\t-\t-\tg++\tgcc\t-\n",
       "t.tsv:1: target name 'Host' is not made of a-z, 0-9 and '-' (not first)"},
      {"a/b\tglibc\t2.36\tx86_64\t-\t-\t-\t-\tg++\tgcc\t-\n",
       "t.tsv:1: target name 'a/b' is not made of a-z, 0-9 and '-' (not first)"},
      {"-\tglibc\t2.36\tx86_64\t-\t-\t-\t-\tg++\tgcc\t-\n",
       "t.tsv:1: target name '-' is not made of a-z, 0-9 and '-' (not first)"},
      {"host\tglibc\t2.36\tx86_64\t\t-\t-\t-\tg++\tgcc\t-\n",
       "t.tsv:1: column cc is empty or has blanks at its ends; write \"-\" for none"},
      {"host\tglibc\t2.36\tx86_64\t-\t-\t-\t-\tg++\tgcc\t- \n",
       "t.tsv:1: column kernel is empty or has blanks at its ends; write \"-\" for none"},
      {"host\tglibc\t2.36\tx86_64\t-\t-\t-\t-\tg++\tgcc\t-\r\n",
       "t.tsv:1: ends in a carriage return; lines end in \\n alone"},
  };
  for (const Case& c : cases) {
    auto rows = parse_target_table(c.text, "t.tsv");
    ASSERT_FALSE(rows.ok()) << c.text;
    EXPECT_EQ(rows.error(), c.error) << c.text;
  }
}

TEST(TargetTable, ReadsTheProjectsTableAndReportsAMissingFile) {
  auto rows = read_target_table(POSIXRT_TARGET_TABLE);
  ASSERT_TRUE(rows.ok()) << rows.error();
  // The host tree is the one the tools are built in; everything else is relative to it.
  const TargetRow* host = find_target_row(*rows, "host");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->cc, "");
  EXPECT_EQ(host->launcher, "");
  for (const TargetRow& row : *rows) {
    EXPECT_FALSE(row.libc.empty()) << row.name;
    EXPECT_FALSE(row.arch.empty()) << row.name;
    EXPECT_FALSE(row.runner_cxx.empty()) << row.name;
  }
  auto missing = read_target_table("/nonexistent/targets.tsv");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "/nonexistent/targets.tsv: No such file or directory");
}

}  // namespace
}  // namespace posixrt
