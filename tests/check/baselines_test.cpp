/*
 * Exercises baseline_problems, expected_verdict and parse_expected_name through tables of cases.
 * Inputs builds a three-target table and a hand-made ExpectedIndex whose records come from ending,
 * which parses a minimal record. add files each record either as a program's common record or
 * under a qualifier. Each table runs in a loop, and SCOPED_TRACE or the streamed text names the
 * failing case.
 */
#include "baselines.h"

#include <gtest/gtest.h>

namespace posixrt::check {
namespace {

ExpectedRecord ending(const std::string& how) {
  // Empty stdout and stderr sections are appended, so how holds only the ending, such as "exit:
  // 4". On a parse error the test fails and a default record is returned.
  auto r = parse_expected(how + "\nstdout:\nstderr:\n", "x.rec");
  EXPECT_TRUE(r) << r.error();
  return r ? *r : ExpectedRecord{};
}

// a/1-1 has a common record (PASS), one for musl (UNSUPPORTED) and one for
// arm-musl (FAIL); a/2-1 only a common one that ends by a signal.
struct Inputs {
  std::vector<TargetRow> table;
  ExpectedIndex index;
  BaselineInputs in;
  Inputs() {
    table = {TargetRow{"host", "glibc", "", "", "", "", "", "", "", "", {}, "", "all"},
             TargetRow{"host-musl", "musl", "", "", "", "", "", "", "", "", {}, "", "all"},
             TargetRow{"arm-musl", "musl", "", "", "", "", "", "", "", "", {}, "", "all"}};
    add("a/1-1", "", "exit: 0");
    add("a/1-1", "musl", "reason: r\nexit: 4");
    add("a/1-1", "arm-musl", "reason: r\nexit: 1");
    add("a/2-1", "", "signal: SIGSEGV");
    in = BaselineInputs{&table, &index, {"a/1-1", "a/2-1"}, "/src"};
  }
  void add(const std::string& id, const std::string& qualifier, const std::string& how) {
    // For example, a/1-1 with the qualifier musl gives /src/tests/expected/a/1-1.musl.rec; with
    // source_dir /src, reports show it as tests/expected/a/1-1.musl.rec.
    std::string path =
        "/src/tests/expected/" + id + (qualifier.empty() ? "" : "." + qualifier) + ".rec";
    index.records[path] = ending(how);
    // An empty qualifier fills the common slot and any other goes in the per-qualifier map, where,
    // as the cases show, a target name is preferred over its libc name.
    if (qualifier.empty())
      index.files[id].base = path;
    else
      index.files[id].per[qualifier] = path;
  }
};

// host-musl has no record of its own and falls back to the musl one (UNSUPPORTED), while arm-musl
// uses its own FAIL record even though it is also musl.
TEST(Baselines, VerdictComesFromTheTargetsOwnRecordThenItsLibcsThenTheCommonOne) {
  Inputs i;
  struct Case {
    const char* path;
    const char* text;
    std::vector<std::string> problems;
  } cases[] = {
      {"b/host.baseline", "a/1-1 PASS\na/2-1 FAIL # dies\n", {}},
      {"b/host-musl.baseline", "a/1-1 UNSUPPORTED # musl\na/2-1 FAIL # dies\n", {}},
      {"b/arm-musl.baseline", "a/1-1 FAIL # arm\na/2-1 FAIL # dies\n", {}},
      {"b/arm-musl.baseline",
       "a/1-1 UNSUPPORTED # as musl\na/2-1 FAIL # dies\n",
       {"b/arm-musl.baseline:1: a/1-1 is UNSUPPORTED here but tests/expected/a/1-1.arm-musl.rec "
        "gives FAIL"}},
      {"b/host.baseline",
       "a/1-1 PASS\na/2-1 FAIL\n",
       {"b/host.baseline:2: a/2-1 FAIL has no reason after '#'"}},
      {"b/host.baseline",
       "# comment\n\na/1-1 PASS extra\na/1-1 PASS\na/1-1 PASS\na/3-1 PASS\n",
       {"b/host.baseline:3: expected 'TEST-ID VERDICT'",
        "b/host.baseline:5: second line for a/1-1 (first on line 4)",
        "b/host.baseline:6: a/3-1 has no expected record", "b/host.baseline: no line for a/2-1",
        "b/host.baseline:6: a/3-1 is not in the catalogue"}},
      {"b/mars.baseline",
       "a/1-1 PASS\n",
       {"b/mars.baseline: 'mars' is not a target (host, host-musl, arm-musl)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + "\n" + c.text);
    EXPECT_EQ(baseline_problems(c.path, c.text, i.in), c.problems);
  }
}

TEST(Baselines, RecordsMapToTheRunnersVerdicts) {
  struct Case {
    const char* how;
    Verdict verdict;
  } cases[] = {
      {"exit: 0", Verdict::Pass},          {"exit: 1", Verdict::Fail},
      {"exit: 2", Verdict::Unresolved},    {"exit: 4", Verdict::Unsupported},
      {"exit: 3", Verdict::Unresolved},    {"signal: SIGABRT", Verdict::Fail},
      {"stopped: SIGTSTP", Verdict::Fail},
  };
  // Exit status 3 maps to Unresolved like 2, and a stop counts as Fail like a terminating signal.
  for (const auto& c : cases) EXPECT_EQ(expected_verdict(ending(c.how)), c.verdict) << c.how;
}

TEST(Baselines, ExpectedFileNames) {
  struct Case {
    const char* name;
    bool ok;
    const char* program;
    const char* qualifier;
  } cases[] = {
      {"4-58.rec", true, "4-58", ""},
      {"4-58.musl.rec", true, "4-58", "musl"},
      {"4-58.arm-musl.rec", true, "4-58", "arm-musl"},
      {"4-58..rec", false, "", ""},
      {"4-58.arm-musl-1.2.5.rec", true, "4-58", "arm-musl-1.2.5"},
      {"4-58.x..rec", false, "", ""},
      {"4-58..x.rec", false, "", ""},
      {"4-58.a..b.rec", false, "", ""},
      {"x-1.rec", false, "", ""},
      {"4-58.rec.orig", false, "", ""},
      {".rec", false, "", ""},
  };
  // ASSERT_EQ stops at the first name whose acceptance differs; the program and qualifier are
  // compared only for accepted names.
  for (const auto& c : cases) {
    auto r = parse_expected_name(c.name);
    ASSERT_EQ(r.has_value(), c.ok) << c.name;
    if (!r) continue;
    EXPECT_EQ(r->program, c.program);
    EXPECT_EQ(r->qualifier, c.qualifier);
  }
}

}  // namespace
}  // namespace posixrt::check
