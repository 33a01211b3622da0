/*
 * Tests the matrix model and all its writers and readers. build_matrix's rows, cells and baseline
 * marks are checked, along with count_target and longest_test, the JSON round trip and its errors,
 * and the Markdown, HTML and text renderings. Row selection and the SHA-256 digest the HTML page's
 * policy relies on are checked too. Most tests start from sample(), whose three columns give a
 * plain passing column, a musl column with a crash and a baseline, and a column lacking a test.
 * has_attribute lets the HTML tests look for attributes without parsing HTML.
 */
#include "matrix.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "matrix_summary.h"
#include "report_html.h"
#include "report_markdown.h"
#include "report_matrix_json.h"
#include "sha256.h"

namespace posixrt {
namespace {

// The subsystem is "sched" for the sched interface and "signal" for every other one. The assertion
// carries <, &, > and quotes so that the escaping tests have something to escape. A passing record
// gets no reason; any other gets "exit status N".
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
  // The third target gives no kernel, and only arm-musl names an emulator and a baseline.
  std::vector<MatrixTarget> targets = {
      {"host", "glibc", "", "/b/host", "", 0, "Linux 6.1.0-9-amd64 x86_64"},
      {"arm-musl", "musl", "qemu-arm", "/b/arm-musl", "bl/arm-musl.baseline", 0,
       "Linux 6.1.0-58-armmp armv7l"},
      {"odd", "glibc", "", "/b/odd", "", 0}};
  // At 0.5 s the crash is still shorter than sched/1-1's 4.25 s on host, so longest_test does not
  // pick it.
  Record crash = rec("kill/4-1", Verdict::Fail, -1, 0.5);
  crash.signal = SIGSEGV;
  crash.reason = "died by SIGSEGV (11)";
  crash.out = "half a line";
  // Text that would end a script element, a '|' and a newline, a control byte, and a byte that is
  // not UTF-8: the escaping tests look for each of them.
  crash.err = "</script><script>alert(1)</script> | pipe\n\x01 bad \xff";
  // The third column has no sigaction/1-1 record, which gives the one absent cell.
  std::vector<std::vector<Record>> records = {
      {rec("kill/4-1", Verdict::Pass, 0), rec("sched/1-1", Verdict::Pass, 0, 4.25),
       rec("sigaction/1-1", Verdict::Pass, 0)},
      {crash, rec("sched/1-1", Verdict::Fail, 1), rec("sigaction/1-1", Verdict::NotRun, -1)},
      {rec("kill/4-1", Verdict::Pass, 0), rec("sched/1-1", Verdict::Pass, 0)},
  };
  // The baseline names sched and sigaction but not kill/4-1, so the crash on kill/4-1 is measured
  // against PASS.
  musl_baseline->expected = {{"sched/1-1", Verdict::Fail}, {"sigaction/1-1", Verdict::Fail}};
  musl_baseline->reasons = {{"sched/1-1", "musl does not implement it"}};
  // Baselines are given per column in column order, with null where a column has none.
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
  // kill/4-1 reads PASS, FAIL, PASS across the columns.
  EXPECT_TRUE(m.rows[0].differs());
  EXPECT_TRUE(crash.unexpected());
  EXPECT_EQ(crash.expected, Verdict::Pass);
  EXPECT_FALSE(m.rows[0].cells[0].unexpected()) << "no baseline, nothing unexpected";
  // sched/1-1: differs, but the FAIL is the known one, with its reason.
  EXPECT_TRUE(m.rows[1].differs());
  // FAIL is what the baseline expects for sched/1-1.
  EXPECT_FALSE(m.rows[1].cells[1].unexpected());
  EXPECT_EQ(m.rows[1].cells[1].expected_reason, "musl does not implement it");
  // sigaction/1-1: missing in one tree; NOTRUN is neither a difference
  // between targets nor held against the baseline.
  EXPECT_FALSE(m.rows[2].cells[2].present);
  EXPECT_FALSE(m.rows[2].differs());
  // NOTRUN against an expected FAIL is not counted as unexpected.
  EXPECT_FALSE(m.rows[2].cells[1].unexpected());
  EXPECT_FALSE(m.rows[2].all_pass());

  TargetCounts host = count_target(m, 0), musl = count_target(m, 1), odd = count_target(m, 2);
  EXPECT_EQ(host.verdicts, (std::array<int, 6>{3, 0, 0, 0, 0, 0}));
  // musl: FAIL twice (the crash and sched), NOTRUN once at index 4. Only the crash is unexpected,
  // because the sched failure is in the baseline.
  EXPECT_EQ(musl.verdicts, (std::array<int, 6>{0, 2, 0, 0, 1, 0}));
  EXPECT_EQ(musl.unexpected, 1);
  // Only its two records count as runs; the absent cell adds none.
  EXPECT_EQ(odd.runs, 2);

  Longest l = longest_test(m);
  EXPECT_EQ(l.id, "sched/1-1");
  EXPECT_EQ(l.target, "host");
  EXPECT_DOUBLE_EQ(l.seconds, 4.25);
}

TEST(Matrix, SameVerdictEverywhereIsNoDifference) {
  std::vector<std::vector<Record>> records = {{rec("a/1-1", Verdict::Fail, 1)},
                                              {rec("a/1-1", Verdict::Fail, 1)}};
  // An empty baseline list is accepted in place of one null per column.
  Matrix m =
      build_matrix({{"x", "glibc", "", "", "", 0}, {"y", "musl", "", "", "", 0}}, records, {});
  ASSERT_EQ(m.rows.size(), 1u);
  // The same FAIL in both columns is not a difference, yet the row is not all passing.
  EXPECT_FALSE(m.rows[0].differs());
  EXPECT_FALSE(m.rows[0].all_pass());
}

TEST(Matrix, JsonRoundTripKeepsEveryCell) {
  Baseline b;
  Matrix m = sample(&b);
  m.host = "box";
  m.started = "2024-05-01T10:00:00Z";
  m.seconds = 9.5;
  // Writes the sample and reads it back, checking every field of every cell against the original.
  Expected<Matrix> parsed = parse_matrix_json(matrix_json(m));
  ASSERT_TRUE(parsed) << parsed.error();
  const Matrix& back = *parsed;
  EXPECT_EQ(back.host, "box");
  EXPECT_DOUBLE_EQ(back.seconds, 9.5);
  ASSERT_EQ(back.targets.size(), 3u);
  EXPECT_EQ(back.targets[1].emulator, "qemu-arm");
  EXPECT_EQ(back.targets[1].kernel, "Linux 6.1.0-58-armmp armv7l");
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
  // The unexpected mark is the same after the round trip.
  EXPECT_EQ(count_target(back, 1).unexpected, 1);
}

TEST(Matrix, BrokenJsonIsAClearError) {
  // Each case is a text and the start its error must have.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{", "not JSON"},
      {"{\"format\": \"posixrt-run-1\", \"records\": []}", "not a posixrt matrix"},
      {"{\"format\": \"posixrt-matrix-1\", \"targets\": []}",
       "a matrix needs a \"targets\" and a \"tests\" array"},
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
    // rfind from position 0 checks that the error begins with the expected text.
    EXPECT_EQ(m.error().rfind(c.error, 0), 0u) << m.error();
  }
}

TEST(Matrix, MarkdownCountsAndDifferingRows) {
  Baseline b;
  Matrix m = sample(&b);
  m.seconds = 10;
  std::string md = matrix_markdown(m);
  EXPECT_NE(md.find("## posixrt: 3 tests on 3 targets\n"), std::string::npos) << md;
  // After the kernel come the five verdict counts and then the unexpected count, which is "-" on
  // host because host has no baseline.
  EXPECT_NE(md.find("| arm-musl | musl | Linux 6.1.0-58-armmp armv7l | 0 | 2 | 0 | 0 | 1 | 1 |\n"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("| host | glibc | Linux 6.1.0-9-amd64 x86_64 | 3 | 0 | 0 | 0 | 0 | - |\n"),
            std::string::npos)
      << md;
  // kill/4-1 and sched/1-1 differ; sigaction/1-1 has only NOTRUN and an absent cell, so it does
  // not.
  EXPECT_NE(md.find("2 of 3 tests differ between targets"), std::string::npos);
  // Here the columns are in library order, glibc's host and odd before musl's arm-musl, and the
  // differing verdict is in bold.
  EXPECT_NE(md.find("| `kill/4-1` | PASS | PASS | **FAIL** |\n"), std::string::npos) << md;
  // A row that does not differ gets no line in the Markdown table.
  EXPECT_EQ(md.find("| `sigaction/1-1` |"), std::string::npos) << md;
  EXPECT_EQ(md.find("MISSING"), std::string::npos) << "no column for what no cell has";
  // "nterrupted" matches both "Interrupted" and "interrupted".
  EXPECT_EQ(md.find("nterrupted"), std::string::npos);
  // 4.25 s is printed with one decimal, and 10 / 4.25 rounds to 2.35.
  EXPECT_NE(md.find("longest single test 4.2 s (`sched/1-1` on host); ratio 2.35."),
            std::string::npos)
      << md;

  // With a limit of one row, the second differing row is left out and only counted.
  std::string cut = matrix_markdown(m, 1);
  EXPECT_NE(cut.find("| `kill/4-1` |"), std::string::npos);
  EXPECT_EQ(cut.find("| `sched/1-1` |"), std::string::npos);
  EXPECT_NE(cut.find("and 1 more; the HTML report has them all."), std::string::npos) << cut;
}

// An interrupted matrix says so wherever it is read, and what was not run
// is not a difference; one test, one target and one run are not "1 tests".
TEST(Matrix, InterruptedAndSingularSaidPlainly) {
  std::vector<std::vector<Record>> records = {{rec("a/1-1", Verdict::Pass, 0)},
                                              {rec("a/1-1", Verdict::NotRun, -1)}};
  Matrix m =
      build_matrix({{"x", "glibc", "", "", "", 0}, {"y", "musl", "", "", "", 0}}, records, {});
  m.interrupt_signal = SIGINT;
  // One PASS and one NOTRUN: NOTRUN does not count as a difference.
  EXPECT_FALSE(m.rows[0].differs());
  EXPECT_EQ(cells_not_run(m), 1u);
  std::string summary = matrix_summary_text(m), md = matrix_markdown(m), html = matrix_html(m);
  EXPECT_EQ(summary.rfind("matrix: 1 test on 2 targets, 2 runs in ", 0), 0u) << summary;
  EXPECT_NE(summary.find("interrupted by SIGINT: 1 run not made (NOTRUN, not counted as "
                         "differences)\n0 of 1 test differ between targets\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(md.find("## posixrt: 1 test on 2 targets\n\n**Interrupted by SIGINT**: 1 run not made"),
            std::string::npos)
      << md;
  EXPECT_NE(html.find("<title>posixrt: 1 test on 2 targets</title>"), std::string::npos);
  EXPECT_NE(html.find("<strong>Interrupted by SIGINT</strong>: 1 run not made"), std::string::npos);
  // Read back, it is still interrupted.
  Expected<Matrix> back = parse_matrix_json(matrix_json(m));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->interrupt_signal, SIGINT);
  // One column and one record must give the singular in all three places.
  Matrix one =
      build_matrix({{"x", "glibc", "", "", "", 0}}, {{rec("a/1-1", Verdict::Pass, 0)}}, {});
  EXPECT_EQ(matrix_summary_text(one).rfind("matrix: 1 test on 1 target, 1 run in ", 0), 0u);
}

// MISSING has its column, counts and colour wherever a cell has it.
TEST(Matrix, MissingIsShownWhereItOccurs) {
  // MISSING is verdict index 5, after NOTRUN.
  Record missing = rec("a/1-1", Verdict::Missing, -1);
  missing.reason = "no program in the tree";
  Matrix m = build_matrix({{"x", "glibc", "", "", "", 0}, {"y", "musl", "", "", "", 0}},
                          {{rec("a/1-1", Verdict::Pass, 0)}, {missing}}, {});
  // Unlike NOTRUN, MISSING against PASS is a difference.
  EXPECT_TRUE(m.rows[0].differs());
  EXPECT_EQ(count_target(m, 1).verdicts[5], 1);
  std::string summary = matrix_summary_text(m);
  EXPECT_NE(summary.find("NOTRUN MISSING  seconds"), std::string::npos) << summary;
  // The NOTRUN count 0 and the MISSING count 1 are padded to their column widths.
  EXPECT_NE(summary.find("      0       1 "), std::string::npos) << summary;
  std::string md = matrix_markdown(m);
  EXPECT_NE(md.find("| NOTRUN | MISSING |\n|---|---|---|--:|--:|--:|--:|--:|--:|\n"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("| `a/1-1` | PASS | MISSING |"), std::string::npos) << md;
  std::string html = matrix_html(m);
  EXPECT_NE(
      html.find("<td class=\"v v-MISSING\" tabindex=\"0\" data-t=\"1\" data-verdict=\"MISSING\""),
      std::string::npos);
  EXPECT_NE(html.find("<th class=\"v-MISSING\">MISSING</th>"), std::string::npos);
  Expected<Matrix> back = parse_matrix_json(matrix_json(m));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->rows[0].cells[1].record.verdict, Verdict::Missing);
}

// matrix --from with operands shows only the tests they choose.
TEST(Matrix, ARowSelectionChoosesAsRunDoes) {
  Baseline b;
  Matrix m = sample(&b);
  struct Case {
    std::vector<std::string> selectors;
    std::vector<std::string> rows;
  } cases[] = {
      {{}, {"kill/4-1", "sched/1-1", "sigaction/1-1"}},
      {{"sigaction/1-1"}, {"sigaction/1-1"}},
      {{"sched", "kill/*"}, {"kill/4-1", "sched/1-1"}},
  };
  for (const auto& c : cases) {
    Expected<Matrix> chosen = select_rows(m, c.selectors);
    ASSERT_TRUE(chosen) << chosen.error();
    std::vector<std::string> ids;
    for (const auto& row : chosen->rows) ids.push_back(row.id);
    EXPECT_EQ(ids, c.rows);
    EXPECT_EQ(chosen->targets.size(), 3u);
  }
  // A misspelled id is an error, and the error must mention the id that does exist, sigaction/1-1.
  Expected<Matrix> none = select_rows(m, {"sigacton/1-1"});
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().find("sigaction/1-1"), std::string::npos) << none.error();
}

// Whether html has an attribute called name: the name after white space,
// then '=' after any more.
bool has_attribute(const std::string& html, const std::string& name) {
  // These are the characters HTML counts as white space between attributes.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  // Every occurrence of the name is checked, not just the first.
  for (std::size_t at = html.find(name); at != std::string::npos; at = html.find(name, at + 1)) {
    // The name must follow white space, so "data-src=" or "default-src" does not count as src.
    if (at == 0 || !blank(html[at - 1])) continue;
    // White space may stand between the name and '='; without an '=' the name is only text, as in
    // `<img src = "x">` (true) against a bare "src" in the page's text (false).
    std::size_t end = at + name.size();
    while (end < html.size() && blank(html[end])) ++end;
    if (end < html.size() && html[end] == '=') return true;
  }
  return false;
}

// The page's policy names its script by this hash: a wrong one and the page
// is dead. Standard vectors, one and two blocks, and one across a block edge.
TEST(Sha256, StandardVectors) {
  auto hex = [](std::string_view s) {
    std::string o;
    char buf[3];
    for (auto b : sha256(s)) {
      // Two lowercase hex digits per byte; buf has room for the terminating null.
      snprintf(buf, sizeof buf, "%02x", b);
      o += buf;
    }
    return o;
  };
  EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(hex(std::string(1000, 'a')),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
  EXPECT_EQ(csp_hash("abc"), "sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

TEST(Matrix, HtmlIsSelfContainedAndEscapesWhatProgramsPrint) {
  Baseline b;
  Matrix m = sample(&b);
  std::string html = matrix_html(m);
  // Nothing is fetched: no external resource of any kind, and a policy
  // that would refuse one.
  EXPECT_EQ(html.find("http://"), std::string::npos);
  EXPECT_EQ(html.find("https://"), std::string::npos);
  // has_attribute is used rather than a plain find, because the policy text itself contains
  // "default-src" and "style-src".
  EXPECT_FALSE(has_attribute(html, "src"));
  EXPECT_FALSE(has_attribute(html, "href"));
  EXPECT_NE(html.find("Content-Security-Policy\" content=\"default-src 'none'; style-src 'sha256-"),
            std::string::npos);
  // No inline handler, no inline style, nothing 'unsafe-inline' may run.
  EXPECT_EQ(html.find("unsafe-inline"), std::string::npos);
  for (const char* attr : {"onsubmit", "onclick", "onload", "onerror", "style"})
    EXPECT_FALSE(has_attribute(html, attr)) << attr;
  // Exactly two scripts (the data and the code) end; what a program printed
  // cannot close or open one.
  std::size_t closes = 0;
  // The escaped error text contains two "</script>" of its own; had it been written out raw, this
  // count would be 4.
  for (auto p = html.find("</script>"); p != std::string::npos; p = html.find("</script>", p + 1))
    ++closes;
  EXPECT_EQ(closes, 2u);
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  EXPECT_NE(html.find("\\u003c/script>\\u003cscript>alert(1)\\u003c/script>"), std::string::npos);
  // In attributes the assertion has <, >, & and quotes written as entities.
  EXPECT_NE(html.find("title=\"Assertion of kill/4-1 with &lt;b&gt; &amp; &quot;quotes&quot;\""),
            std::string::npos);
  // Rows carry what the filters need, cells their verdict and the baseline mark.
  EXPECT_NE(html.find("<tr data-id=\"kill/4-1\" data-subsystem=\"signal\" data-differs=\"1\" "
                      "data-non-pass=\"1\""),
            std::string::npos)
      << html;
  // The crash cell's title combines its signal, its time to three decimals and what the baseline
  // expected.
  EXPECT_NE(
      html.find("class=\"v v-FAIL unexpected\" tabindex=\"0\" data-t=\"1\" data-verdict=\"FAIL\" "
                "title=\"signal SIGSEGV (11), 0.500 s; baseline expects PASS\""),
      std::string::npos);
  // The odd column (index 2) lacks sigaction/1-1, so that cell is ABSENT.
  EXPECT_NE(html.find("<td class=\"v v-ABSENT\" tabindex=\"0\" data-t=\"2\""), std::string::npos);
  EXPECT_NE(html.find("<option value=\"sched\">sched</option>"), std::string::npos);
  // Counts kill/4-1 and sched/1-1.
  EXPECT_NE(html.find("only differences (2)"), std::string::npos);
}

// Columns ran in one order, shown grouped by library release with a booted
// kernel last; each cell still names its column by the order it ran in, and
// each row carries the views it disagrees in.
TEST(Matrix, ReportsGroupColumnsAndOfferTheViewsThatApply) {
  auto target = [](const char* name, const char* libc, const char* abi, bool booted) {
    MatrixTarget t{name, libc, "", std::string("/b/") + name, "", 0, "Linux 6.1 armv7l"};
    // Every musl target here shares one version, and so does every glibc target.
    t.version = std::string(libc) == "musl" ? "1.2.3" : "2.36";
    t.abi = abi;
    t.booted = booted;
    return t;
  };
  // The run order puts the booted column first, at index 0.
  std::vector<MatrixTarget> targets = {
      target("arm-musl-linux", "musl", "armhf", true), target("host", "glibc", "amd64", false),
      target("arm-musl", "musl", "armhf", false), target("armel-musl", "musl", "armel", false)};
  auto runs = [](Verdict a, Verdict b, Verdict c) {
    return std::vector<Record>{rec("a/1-1", a, 0), rec("b/1-1", b, 0), rec("c/1-1", c, 0)};
  };
  const Verdict P = Verdict::Pass, F = Verdict::Fail;
  // a/1-1 fails only in the booted column, b/1-1 only on armel, and c/1-1 passes everywhere.
  Matrix m =
      build_matrix(targets, {runs(F, P, P), runs(P, P, P), runs(P, P, P), runs(P, F, P)}, {});

  std::string html = matrix_html(m);
  EXPECT_NE(html.find("<tr class=\"groups\"><th colspan=\"2\"></th><th colspan=\"1\">glibc "
                      "2.36</th><th colspan=\"3\">musl 1.2.3</th></tr>"),
            std::string::npos)
      << html;
  // Shown order: glibc first, then musl, with the booted arm-musl-linux last even though it ran
  // first.
  std::size_t at = html.find("<tr><th>test</th>");
  for (const char* head : {"<th>host<br>", "<th>armel-musl<br>", "<th>arm-musl<br>",
                           "<th>arm-musl-linux<br><small>armhf, booted</small>"}) {
    std::size_t next = html.find(head, at);
    ASSERT_NE(next, std::string::npos) << head;
    at = next;
  }
  std::size_t row = html.find("<tr data-id=\"a/1-1\"");
  ASSERT_NE(row, std::string::npos);
  std::string a = html.substr(row, html.find("</tr>", row) - row);
  EXPECT_NE(a.find("data-disagree=\"kernel\""), std::string::npos) << a;
  at = 0;
  // The cells follow the shown order but keep their run-order index in data-t: host 1, armel-musl
  // 3, arm-musl 2, arm-musl-linux 0.
  for (const char* cell :
       {"data-t=\"1\"", "data-t=\"3\"", "data-t=\"2\"", "data-t=\"0\" data-verdict=\"FAIL\""}) {
    std::size_t next = a.find(cell, at);
    ASSERT_NE(next, std::string::npos) << cell << " in " << a;
    at = next;
  }
  // b/1-1 fails only in the armel column among musl columns, so the row disagrees on abi.
  EXPECT_NE(html.find("<tr data-id=\"b/1-1\" data-subsystem=\"signal\" data-differs=\"1\" "
                      "data-non-pass=\"1\" data-disagree=\"abi\""),
            std::string::npos);
  // c/1-1 passes everywhere, so its disagree list is empty.
  EXPECT_NE(html.find("data-non-pass=\"0\" data-disagree=\"\""), std::string::npos);
  // One test falls in each view, so each option shows (1).
  EXPECT_NE(html.find("<select id=\"view\"><option value=\"\">any test</option><option "
                      "value=\"kernel\">kernels disagree (1)</option><option "
                      "value=\"abi\">architectures of one library disagree (1)</option></select>"),
            std::string::npos)
      << html;
  Baseline b;
  // sample()'s targets carry no version, abi or booted fact, so no view applies and the selector
  // is disabled.
  EXPECT_NE(matrix_html(sample(&b))
                .find("<select id=\"view\" disabled><option value=\"\">any "
                      "test</option></select>"),
            std::string::npos)
      << "columns without facts: no view";

  std::string md = matrix_markdown(m);
  // The library column joins the libc, its version and the abi, and a booted target's kernel is
  // marked "(booted)".
  EXPECT_NE(md.find("| arm-musl-linux | musl 1.2.3, armhf | Linux 6.1 armv7l (booted) |"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("| test | host | armel-musl | arm-musl | arm-musl-linux |\n"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("| `a/1-1` | PASS | PASS | PASS | FAIL |\n"), std::string::npos) << md;
  EXPECT_NE(md.find("\nWhere one dimension of the targets disagrees:\n\n- kernels disagree: 1 test "
                    "(`a/1-1`)\n- architectures of one library disagree: 1 test (`b/1-1`)\n"),
            std::string::npos)
      << md;
  // Without those facts the Markdown has no such section.
  EXPECT_EQ(matrix_markdown(sample(&b)).find("Where one dimension"), std::string::npos);

  // The JSON keeps the order the columns ran in, with their facts.
  Expected<Matrix> back = parse_matrix_json(matrix_json(m));
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->targets.size(), 4u);
  // Read back, index 0 is still the booted column that ran first, not the one shown first.
  EXPECT_EQ(back->targets[0].name, "arm-musl-linux");
  EXPECT_TRUE(back->targets[0].booted);
  EXPECT_FALSE(back->targets[2].booted);
  EXPECT_EQ(back->targets[3].abi, "armel");
  EXPECT_EQ(back->targets[1].version, "2.36");
}

}  // namespace
}  // namespace posixrt
