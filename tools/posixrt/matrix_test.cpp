#include "matrix.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "matrix_summary.h"
#include "report_html.h"
#include "report_markdown.h"
#include "report_matrix_json.h"

namespace posixrt {
namespace {

Record rec(const std::string& id, Verdict v, int exit_status, double seconds = 0.01) {
  Record r;
  r.id = id;
  r.interface = id.substr(0, id.find('/'));
  r.subsystem = r.interface == "sched" ? "sched" : "signal";
  r.assertion = "Assertion of " + id + " with <b> & \"quotes\"";
  r.verdict = v;
  r.exit_status = exit_status;
  r.reason = v == Verdict::Pass ? "" : "exit status " + std::to_string(exit_status);
  r.seconds = seconds;
  return r;
}

// Three targets: a glibc one, a musl one that fails two tests (one of them
// known to its baseline), and one whose tree lacks a test.
Matrix sample(Baseline* musl_baseline) {
  std::vector<MatrixTarget> targets = {{"host", "glibc", "", "/b/host", "", 0},
                                       {"arm-musl", "musl", "qemu-arm", "/b/arm-musl", "bl/arm-musl.baseline", 0},
                                       {"odd", "glibc", "", "/b/odd", "", 0}};
  Record crash = rec("kill/4-1", Verdict::Fail, -1, 0.5);
  crash.signal = SIGSEGV;
  crash.reason = "died by SIGSEGV (11)";
  crash.out = "half a line";
  crash.err = "</script><script>alert(1)</script> | pipe\n\x01 bad \xff";
  std::vector<std::vector<Record>> records = {
      {rec("kill/4-1", Verdict::Pass, 0), rec("sched/1-1", Verdict::Pass, 0, 4.25),
       rec("sigaction/1-1", Verdict::Pass, 0)},
      {crash, rec("sched/1-1", Verdict::Fail, 1), rec("sigaction/1-1", Verdict::NotRun, -1)},
      {rec("kill/4-1", Verdict::Pass, 0), rec("sched/1-1", Verdict::Pass, 0)},
  };
  musl_baseline->expected = {{"sched/1-1", Verdict::Fail}, {"sigaction/1-1", Verdict::Fail}};
  musl_baseline->reasons = {{"sched/1-1", "musl does not implement it"}};
  return build_matrix(targets, records, {nullptr, musl_baseline, nullptr});
}

TEST(Matrix, RowsCellsDifferencesAndBaselines) {
  Baseline b;
  Matrix m = sample(&b);
  ASSERT_EQ(m.rows.size(), 3u);
  EXPECT_EQ(m.rows[0].id, "kill/4-1");
  EXPECT_EQ(m.rows[1].id, "sched/1-1");
  EXPECT_EQ(m.rows[2].id, "sigaction/1-1");
  for (const auto& row : m.rows) ASSERT_EQ(row.cells.size(), 3u);

  // kill/4-1: FAIL where the baseline expects PASS (not named in it).
  const Cell& crash = m.rows[0].cells[1];
  EXPECT_TRUE(m.rows[0].differs());
  EXPECT_TRUE(crash.unexpected());
  EXPECT_EQ(crash.expected, Verdict::Pass);
  EXPECT_FALSE(m.rows[0].cells[0].unexpected()) << "no baseline, nothing unexpected";
  // sched/1-1: differs, but the FAIL is the known one, with its reason.
  EXPECT_TRUE(m.rows[1].differs());
  EXPECT_FALSE(m.rows[1].cells[1].unexpected());
  EXPECT_EQ(m.rows[1].cells[1].expected_reason, "musl does not implement it");
  // sigaction/1-1: missing in one tree; NOTRUN differs from PASS but is not
  // held against the baseline.
  EXPECT_FALSE(m.rows[2].cells[2].present);
  EXPECT_TRUE(m.rows[2].differs());
  EXPECT_FALSE(m.rows[2].cells[1].unexpected());
  EXPECT_FALSE(m.rows[2].all_pass());

  TargetCounts host = count_target(m, 0), musl = count_target(m, 1), odd = count_target(m, 2);
  EXPECT_EQ(host.verdicts, (std::array<int, 5>{3, 0, 0, 0, 0}));
  EXPECT_EQ(musl.verdicts, (std::array<int, 5>{0, 2, 0, 0, 1}));
  EXPECT_EQ(musl.unexpected, 1);
  EXPECT_EQ(odd.runs, 2);

  Longest l = longest_test(m);
  EXPECT_EQ(l.id, "sched/1-1");
  EXPECT_EQ(l.target, "host");
  EXPECT_DOUBLE_EQ(l.seconds, 4.25);
}

TEST(Matrix, SameVerdictEverywhereIsNoDifference) {
  std::vector<std::vector<Record>> records = {{rec("a/1-1", Verdict::Fail, 1)},
                                              {rec("a/1-1", Verdict::Fail, 1)}};
  Matrix m = build_matrix({{"x", "glibc", "", "", "", 0}, {"y", "musl", "", "", "", 0}}, records, {});
  ASSERT_EQ(m.rows.size(), 1u);
  EXPECT_FALSE(m.rows[0].differs());
  EXPECT_FALSE(m.rows[0].all_pass());
}

TEST(Matrix, JsonRoundTripKeepsEveryCell) {
  Baseline b;
  Matrix m = sample(&b);
  m.host = "box";
  m.started = "2024-05-01T10:00:00Z";
  m.seconds = 9.5;
  Expected<Matrix> parsed = parse_matrix_json(matrix_json(m));
  ASSERT_TRUE(parsed) << parsed.error();
  const Matrix& back = *parsed;
  EXPECT_EQ(back.host, "box");
  EXPECT_DOUBLE_EQ(back.seconds, 9.5);
  ASSERT_EQ(back.targets.size(), 3u);
  EXPECT_EQ(back.targets[1].emulator, "qemu-arm");
  EXPECT_EQ(back.targets[1].baseline, "bl/arm-musl.baseline");
  ASSERT_EQ(back.rows.size(), m.rows.size());
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    EXPECT_EQ(back.rows[i].assertion, m.rows[i].assertion);
    EXPECT_EQ(back.rows[i].differs(), m.rows[i].differs());
    for (std::size_t t = 0; t < 3; ++t) {
      const Cell &a = m.rows[i].cells[t], &z = back.rows[i].cells[t];
      EXPECT_EQ(a.present, z.present);
      EXPECT_EQ(a.record.verdict, z.record.verdict);
      EXPECT_EQ(a.record.exit_status, z.record.exit_status);
      EXPECT_EQ(a.record.signal, z.record.signal);
      EXPECT_EQ(a.record.reason, z.record.reason);
      EXPECT_EQ(a.record.out, z.record.out);
      EXPECT_EQ(a.unexpected(), z.unexpected());
      EXPECT_EQ(a.expected_reason, z.expected_reason);
    }
  }
  // Output is kept byte for byte, except bytes that are not UTF-8.
  EXPECT_EQ(back.rows[0].cells[1].record.err,
            "</script><script>alert(1)</script> | pipe\n\x01 bad \xef\xbf\xbd");
  EXPECT_EQ(back.rows[0].cells[1].record.signal, SIGSEGV);
  EXPECT_EQ(count_target(back, 1).unexpected, 1);
}

TEST(Matrix, BrokenJsonIsAClearError) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{", "not JSON"},
      {"{\"format\": \"posixrt-run-1\", \"records\": []}", "not a posixrt matrix"},
      {"{\"format\": \"posixrt-matrix-1\", \"targets\": []}", "a matrix needs a \"targets\" and a \"tests\" array"},
      {"{\"format\": \"posixrt-matrix-1\", \"targets\": [{\"name\": \"x\"}], \"tests\": "
       "[{\"id\": \"a/1-1\", \"cells\": []}]}",
       "test a/1-1: needs one cell per target"},
      {"{\"format\": \"posixrt-matrix-1\", \"targets\": [{\"name\": \"x\"}], \"tests\": "
       "[{\"id\": \"a/1-1\", \"cells\": [{\"verdict\": \"MAYBE\"}]}]}",
       "test a/1-1: 'MAYBE' is not a verdict"},
  };
  for (const auto& c : cases) {
    Expected<Matrix> m = parse_matrix_json(c.text);
    ASSERT_FALSE(m) << c.text;
    EXPECT_EQ(m.error().rfind(c.error, 0), 0u) << m.error();
  }
}

TEST(Matrix, MarkdownCountsAndDifferingRows) {
  Baseline b;
  Matrix m = sample(&b);
  m.seconds = 10;
  std::string md = matrix_markdown(m);
  EXPECT_NE(md.find("## posixrt: 3 tests on 3 targets\n"), std::string::npos) << md;
  EXPECT_NE(md.find("| arm-musl | musl | 0 | 2 | 0 | 0 | 1 | 1 |\n"), std::string::npos) << md;
  EXPECT_NE(md.find("| host | glibc | 3 | 0 | 0 | 0 | 0 | - |\n"), std::string::npos) << md;
  EXPECT_NE(md.find("3 of 3 tests differ between targets"), std::string::npos);
  EXPECT_NE(md.find("| `kill/4-1` | PASS | **FAIL** | PASS |\n"), std::string::npos) << md;
  EXPECT_NE(md.find("| `sigaction/1-1` | PASS | NOTRUN | - |\n"), std::string::npos) << md;
  EXPECT_NE(md.find("longest single test 4.2 s (`sched/1-1` on host); ratio 2.35."), std::string::npos) << md;

  std::string cut = matrix_markdown(m, 1);
  EXPECT_NE(cut.find("| `kill/4-1` |"), std::string::npos);
  EXPECT_EQ(cut.find("| `sched/1-1` |"), std::string::npos);
  EXPECT_NE(cut.find("and 2 more; the HTML report has them all."), std::string::npos) << cut;
}

// Whether html has an attribute called name: the name after white space,
// then '=' after any more.
bool has_attribute(const std::string& html, const std::string& name) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  for (std::size_t at = html.find(name); at != std::string::npos; at = html.find(name, at + 1)) {
    if (at == 0 || !blank(html[at - 1])) continue;
    std::size_t end = at + name.size();
    while (end < html.size() && blank(html[end])) ++end;
    if (end < html.size() && html[end] == '=') return true;
  }
  return false;
}

TEST(Matrix, HtmlIsSelfContainedAndEscapesWhatProgramsPrint) {
  Baseline b;
  Matrix m = sample(&b);
  std::string html = matrix_html(m);
  // Nothing is fetched: no external resource of any kind, and a policy
  // that would refuse one.
  EXPECT_EQ(html.find("http://"), std::string::npos);
  EXPECT_EQ(html.find("https://"), std::string::npos);
  EXPECT_FALSE(has_attribute(html, "src"));
  EXPECT_FALSE(has_attribute(html, "href"));
  EXPECT_NE(html.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
  // Exactly two scripts (the data and the code) end; what a program printed
  // cannot close or open one.
  std::size_t closes = 0;
  for (auto p = html.find("</script>"); p != std::string::npos; p = html.find("</script>", p + 1)) ++closes;
  EXPECT_EQ(closes, 2u);
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  EXPECT_NE(html.find("\\u003c/script>\\u003cscript>alert(1)\\u003c/script>"), std::string::npos);
  EXPECT_NE(html.find("title=\"Assertion of kill/4-1 with &lt;b&gt; &amp; &quot;quotes&quot;\""),
            std::string::npos);
  // Rows carry what the filters need, cells their verdict and the baseline mark.
  EXPECT_NE(html.find("<tr data-id=\"kill/4-1\" data-subsystem=\"signal\" data-differs=\"1\" "
                      "data-non-pass=\"1\""),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("class=\"v v-FAIL unexpected\" data-t=\"1\" data-verdict=\"FAIL\" "
                      "title=\"signal SIGSEGV (11), 0.500 s; baseline expects PASS\""),
            std::string::npos);
  EXPECT_NE(html.find("<td class=\"v v-MISSING\" data-t=\"2\""), std::string::npos);
  EXPECT_NE(html.find("<option value=\"sched\">sched</option>"), std::string::npos);
  EXPECT_NE(html.find("only differences (3)"), std::string::npos);
}

}  // namespace
}  // namespace posixrt
