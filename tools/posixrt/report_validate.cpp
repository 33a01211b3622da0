/*
 * Checks a parsed run or matrix report against the report format before other code reads it. A
 * Checker walks the document from the top down. Each check returns false on failure and keeps only
 * the first failure's message, prefixed with the member's path such as "records[3].verdict".
 * Because checks are chained with &&, the message names the first problem in check order.
 * validate_report picks the run or matrix walk, validate_report_text parses first, and read_report
 * reads a size-bounded file, validates it, and puts the path in front of any error.
 */
#include "report_validate.h"

#include <cmath>
#include <initializer_list>

#include "files.h"

namespace posixrt {

namespace {

// Each check names the member by its path in the document.
struct Checker {
  // Stays empty until the first failure. Later failures never overwrite it, so the earliest
  // problem is the one reported.
  std::string error;

  // Always returns false so a check can end with return bad(...). Every byte below 0x20 in the
  // whole message is turned into '?'; for example, a newline inside a quoted id shows as '?'.
  bool bad(const std::string& where, const std::string& why) {
    if (error.empty()) {
      error = where + ": " + why;
      // Quoted text from the report stays on the error's one line.
      for (char& c : error)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return false;
  }

  // A missing member is reported at the path given. At the top level, where the path is empty, the
  // key itself is used, giving "target: no member \"target\"".
  const JsonValue* member(const JsonValue& object, const std::string& where,
                          const std::string& key) {
    const JsonValue* v = object.get(key);
    if (!v) bad(where.empty() ? key : where, "no member \"" + key + "\"");
    return v;
  }

  // Builds a member's dotted path. An empty prefix means the document root, so the key stands
  // alone.
  static std::string at(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }

  // With nullable set, a JSON null passes. The length limit counts bytes of the parsed string, not
  // characters.
  bool string(const JsonValue& object, const std::string& where, const std::string& key,
              std::size_t max_bytes, bool nullable = false) {
    const JsonValue* v = member(object, where, key);
    if (!v) return false;
    if (nullable && v->kind == JsonValue::Null) return true;
    if (v->kind != JsonValue::String)
      return bad(at(where, key), nullable ? "not a string or null" : "not a string");
    if (v->string.size() > max_bytes)
      return bad(at(where, key),
                 "longer than the limit of " + std::to_string(max_bytes) + " bytes");
    return true;
  }

  // A number within [low, high]; integral if asked.
  bool number(const JsonValue& object, const std::string& where, const std::string& key, double low,
              double high, bool integral, bool nullable = false) {
    const JsonValue* v = member(object, where, key);
    if (!v) return false;
    if (nullable && v->kind == JsonValue::Null) return true;
    if (v->kind != JsonValue::Number)
      return bad(at(where, key), nullable ? "not a number or null" : "not a number");
    // The negated range test also fails any value that compares false both ways. For example,
    // 1e300 for exit_status fails the range and 2.5 fails the floor test, and both give "not an
    // integer from 0 to 255". Bounds are printed truncated to integers, so 1e9 shows as
    // 1000000000.
    if (!(v->number >= low && v->number <= high) ||
        (integral && std::floor(v->number) != v->number))
      return bad(at(where, key), std::string(integral ? "not an integer" : "not a number") +
                                     " from " + std::to_string(static_cast<long long>(low)) +
                                     " to " + std::to_string(static_cast<long long>(high)));
    return true;
  }

  bool boolean(const JsonValue& object, const std::string& where, const std::string& key) {
    const JsonValue* v = member(object, where, key);
    if (!v) return false;
    if (v->kind != JsonValue::Bool) return bad(at(where, key), "not true or false");
    return true;
  }

  // expected: a verdict a baseline can hold (no NOTRUN or MISSING).
  bool verdict(const JsonValue& object, const std::string& where, const std::string& key,
               bool expected) {
    // A cell's "expected" may be null but a record's "verdict" may not, so nullable follows the
    // expected flag. Verdict names are limited to 16 bytes.
    if (!string(object, where, key, 16, expected)) return false;
    // Cannot be null here, because string() has just found the member.
    const JsonValue& v = *object.get(key);
    if (v.kind == JsonValue::Null) return true;
    for (const char* name : {"PASS", "FAIL", "UNRESOLVED", "UNSUPPORTED", "NOTRUN", "MISSING"}) {
      // This relies on NOTRUN and MISSING being last in the list. With expected set, the loop
      // stops before them, so neither is accepted.
      if (expected && (std::string(name) == "NOTRUN" || std::string(name) == "MISSING")) break;
      if (v.string == name) return true;
    }
    return bad(at(where, key), "'" + v.string + "' is not a verdict (PASS, FAIL, UNRESOLVED, " +
                                   (expected ? "UNSUPPORTED)" : "UNSUPPORTED, NOTRUN, MISSING)"));
  }

  // A signal's name, SIGSEGV, or "signal N" for one without a name.
  bool signal(const JsonValue& object, const std::string& where, const std::string& key) {
    // Accepts null, or "SIG" followed by at least one uppercase letter or digit, or "signal "
    // followed by at least one digit. The number after "signal " is not range-checked.
    if (!string(object, where, key, 64, true)) return false;
    const JsonValue& v = *object.get(key);
    if (v.kind == JsonValue::Null) return true;
    const std::string& name = v.string;
    auto all_of = [&](std::size_t from, const char* chars) {
      // The size test rejects a bare prefix, so "SIG" or "signal " alone is not a signal.
      return name.size() > from && name.find_first_not_of(chars, from) == std::string::npos;
    };
    if ((name.rfind("SIG", 0) == 0 && all_of(3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) ||
        (name.rfind("signal ", 0) == 0 && all_of(7, "0123456789")))
      return true;
    return bad(at(where, key), "'" + name + "' is not a signal (SIGNAME or 'signal N')");
  }

  // No member beyond those the format has.
  bool only(const JsonValue& object, const std::string& where,
            std::initializer_list<const char*> keys) {
    // Reports the first unknown key in the object's iteration order. The key is cut to 64 bytes in
    // the message.
    for (const auto& [key, value] : object.object) {
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known)
        return bad(where.empty() ? "the document" : where,
                   "unknown member \"" + key.substr(0, 64) + "\"");
    }
    return true;
  }

  const JsonValue* array(const JsonValue& object, const std::string& where, const std::string& key,
                         std::size_t max_size) {
    const JsonValue* v = member(object, where, key);
    if (!v) return nullptr;
    // The comma operator records the error and then yields nullptr, the failure value for
    // pointer-returning checks.
    if (v->kind != JsonValue::Array) return bad(at(where, key), "not an array"), nullptr;
    if (v->array.size() > max_size)
      return bad(at(where, key), "more than the limit of " + std::to_string(max_size) + " entries"),
             nullptr;
    return v;
  }

  bool object(const JsonValue& v, const std::string& where) {
    // Short-circuits: true for an object, otherwise bad() records the error and returns false.
    return v.kind == JsonValue::Object || bad(where, "not an object");
  }

  // Two words joined by one '/', neither with a blank or another '/'.
  bool test_id(const JsonValue& object, const std::string& where, const std::string& key) {
    // Requires exactly one '/' that is neither first nor last, and no whitespace. So "a/b/c" fails
    // on the second slash and "<script>" fails for lack of one.
    if (!string(object, where, key, kReportNameBytes)) return false;
    const std::string& id = object.get(key)->string;
    std::size_t slash = id.find('/');
    bool ok = slash != std::string::npos && slash > 0 && slash + 1 < id.size() &&
              id.find('/', slash + 1) == std::string::npos &&
              id.find_first_of(" \t\n\r\f\v") == std::string::npos;
    // Only the first 64 bytes of a bad id are quoted.
    return ok || bad(at(where, key), "'" + id.substr(0, 64) + "' is not a test id");
  }

  // How one test went, as record_outcome_json writes it.
  bool outcome(const JsonValue& r, const std::string& where, bool with_pid) {
    constexpr double kIntMax = 2147483647;
    // Members are checked in this order, so the first bad one is reported. Only run records carry
    // a pid; matrix cells call this with with_pid false.
    bool ok =
        verdict(r, where, "verdict", false) &&
        number(r, where, "exit_status", 0, 255, true, true) && signal(r, where, "signal") &&
        number(r, where, "signal_number", 1, kIntMax, true, true) &&
        string(r, where, "reason", kReportOutputBytes) &&
        number(r, where, "seconds", 0, 1e9, false) &&
        (!with_pid || number(r, where, "pid", 1, kIntMax, true, true)) &&
        string(r, where, "stdout", kReportOutputBytes) && boolean(r, where, "stdout_truncated") &&
        string(r, where, "stderr", kReportOutputBytes) && boolean(r, where, "stderr_truncated");
    if (!ok) return false;
    // Reports written before processes left behind were looked for have no
    // escapees, and are still good reports.
    return names(r, where, "leaks") && (!r.get("escapees") || names(r, where, "escapees"));
  }

  // A list of short strings: the queues or processes a test left behind.
  bool names(const JsonValue& r, const std::string& where, const std::string& key) {
    // At most kReportLeaks entries, each a string of at most kReportNameBytes. The path names the
    // entry's index, for example records[0].leaks[0].
    const JsonValue* list = array(r, where, key, kReportLeaks);
    if (!list) return false;
    for (std::size_t k = 0; k < list->array.size(); ++k) {
      const JsonValue& q = list->array[k];
      std::string here = at(where, key + "[" + std::to_string(k) + "]");
      if (q.kind != JsonValue::String) return bad(here, "not a string");
      if (q.string.size() > kReportNameBytes)
        return bad(here, "longer than the limit of " + std::to_string(kReportNameBytes) + " bytes");
    }
    return true;
  }

  // The document must be an object whose "format" string equals the expected one. This is what
  // stops a matrix from passing as a run and the reverse.
  bool format(const JsonValue& doc, const char* expected) {
    if (!object(doc, "the document")) return false;
    if (!string(doc, "", "format", kReportNameBytes)) return false;
    if (doc.text("format") != expected)
      return bad("format", "'" + doc.text("format") + "', not '" + expected + "'");
    return true;
  }

  bool run(const JsonValue& doc) {
    constexpr double kSizeMax = 9007199254740992.0;  // integers a double holds exactly
    if (!format(doc, "posixrt-run-1")) return false;
    // "kernel" is the one optional top-level member. The only() check comes after the typed
    // checks, so a wrong type is reported before an unknown member.
    bool ok =
        string(doc, "", "target", kReportNameBytes) && string(doc, "", "libc", kReportNameBytes) &&
        (!doc.get("kernel") || string(doc, "", "kernel", kReportNameBytes)) &&
        string(doc, "", "host", kReportNameBytes) && string(doc, "", "started", kReportNameBytes) &&
        number(doc, "", "seconds", 0, 1e9, false) && signal(doc, "", "interrupted") &&
        number(doc, "", "output_cap", 0, kSizeMax, true) &&
        number(doc, "", "runner_cpu_seconds", 0, 1e9, false) &&
        number(doc, "", "runner_peak_kib", 0, kSizeMax, true) &&
        only(doc, "",
             {"format", "target", "libc", "kernel", "host", "started", "seconds", "interrupted",
              "output_cap", "runner_cpu_seconds", "runner_peak_kib", "records"});
    if (!ok) return false;
    // Records are checked only after all top-level members pass. The array size is checked before
    // any entry is looked at.
    const JsonValue* records = array(doc, "", "records", kReportRecords);
    if (!records) return false;
    for (std::size_t k = 0; k < records->array.size(); ++k) {
      const JsonValue& r = records->array[k];
      std::string where = "records[" + std::to_string(k) + "]";
      // Each record's identity members are checked first, then its outcome with a pid, then
      // unknown members. "run" must be at least 1.
      ok = object(r, where) && test_id(r, where, "id") &&
           number(r, where, "run", 1, 2147483647, true) &&
           string(r, where, "interface", kReportNameBytes) &&
           string(r, where, "subsystem", kReportNameBytes) &&
           string(r, where, "assertion", kReportNameBytes) && outcome(r, where, true) &&
           only(r, where,
                {"id", "run", "interface", "subsystem", "assertion", "verdict", "exit_status",
                 "signal", "signal_number", "reason", "seconds", "pid", "stdout",
                 "stdout_truncated", "stderr", "stderr_truncated", "escapees", "leaks"});
      if (!ok) return false;
    }
    return true;
  }

  bool matrix(const JsonValue& doc) {
    if (!format(doc, "posixrt-matrix-1")) return false;
    bool ok =
        string(doc, "", "host", kReportNameBytes) && string(doc, "", "started", kReportNameBytes) &&
        number(doc, "", "seconds", 0, 1e9, false) && signal(doc, "", "interrupted") &&
        only(doc, "", {"format", "host", "started", "seconds", "interrupted", "targets", "tests"});
    if (!ok) return false;
    const JsonValue* targets = array(doc, "", "targets", kReportTargets);
    if (!targets) return false;
    for (std::size_t t = 0; t < targets->array.size(); ++t) {
      const JsonValue& x = targets->array[t];
      std::string where = "targets[" + std::to_string(t) + "]";
      ok = object(x, where);
      // These five strings are required in every target.
      for (const char* key : {"name", "libc", "emulator", "tree", "baseline"})
        ok = ok && string(x, where, key, kReportNameBytes);
      // Matrices of older runners have none of these.
      for (const char* key : {"kernel", "version", "abi"})
        ok = ok && (!x.get(key) || string(x, where, key, kReportNameBytes));
      // booted may be absent, but when present it must be a Bool.
      ok = ok && (!x.get("booted") || boolean(x, where, "booted"));
      // "seconds" and the unknown-member check come after the optional facts, which fixes which
      // error a target with several faults reports.
      if (!(ok && number(x, where, "seconds", 0, 1e9, false) &&
            only(x, where,
                 {"name", "libc", "emulator", "tree", "baseline", "seconds", "kernel", "version",
                  "abi", "booted"})))
        return false;
      // Only the name must be non-empty, because the other strings may legitimately be empty.
      if (x.text("name").empty()) return bad(where + ".name", "empty");
    }
    const JsonValue* tests = array(doc, "", "tests", kReportRecords);
    if (!tests) return false;
    for (std::size_t i = 0; i < tests->array.size(); ++i) {
      const JsonValue& row = tests->array[i];
      std::string where = "tests[" + std::to_string(i) + "]";
      ok = object(row, where) && test_id(row, where, "id") &&
           string(row, where, "interface", kReportNameBytes) &&
           string(row, where, "subsystem", kReportNameBytes) &&
           string(row, where, "assertion", kReportNameBytes) &&
           only(row, where, {"id", "interface", "subsystem", "assertion", "cells"});
      if (!ok) return false;
      // Cells are bounded by the target limit and must match the target count exactly, since they
      // are matched to targets by index.
      const JsonValue* cells = array(row, where, "cells", kReportTargets);
      if (!cells) return false;
      if (cells->array.size() != targets->array.size())
        return bad(at(where, "cells"),
                   "needs one cell per target (" + std::to_string(targets->array.size()) + ")");
      for (std::size_t t = 0; t < cells->array.size(); ++t) {
        const JsonValue& c = cells->array[t];
        std::string here = at(where, "cells[" + std::to_string(t) + "]");
        // A null cell is a target with no result for this test and needs no further check.
        if (c.kind == JsonValue::Null) continue;
        // A cell's outcome carries no pid. Its "expected" may be null but never NOTRUN or MISSING.
        ok = object(c, here) && outcome(c, here, false) && verdict(c, here, "expected", true) &&
             string(c, here, "expected_reason", kReportOutputBytes) &&
             only(c, here,
                  {"verdict", "exit_status", "signal", "signal_number", "reason", "seconds",
                   "stdout", "stdout_truncated", "stderr", "stderr_truncated", "escapees", "leaks",
                   "expected", "expected_reason"});
        if (!ok) return false;
      }
    }
    return true;
  }
};

}  // namespace

// A fresh Checker per call means no error carries over between documents. Any kind other than run
// is checked as a matrix.
Status validate_report(const JsonValue& doc, ReportKind kind) {
  Checker c;
  bool ok = kind == ReportKind::run ? c.run(doc) : c.matrix(doc);
  if (!ok) return fail(c.error);
  return {};
}

Status validate_report_text(const std::string& text, ReportKind kind) {
  Expected<JsonValue> doc = parse_json(text);
  // Parse errors get the "not JSON: " prefix, and the document is then never walked.
  if (!doc) return fail("not JSON: " + doc.error());
  return validate_report(*doc, kind);
}

Expected<std::string> read_report(const std::string& path, ReportKind kind) {
  // read_file refuses a file over kReportFileBytes before anything is parsed. Its error is passed
  // on unchanged; the test expects it to already begin with the path.
  Expected<std::string> text = read_file(path, kReportFileBytes);
  if (!text) return fail(text.error());
  Status valid = validate_report_text(*text, kind);
  if (!valid)
    return fail(path + ": not a valid " +
                std::string(kind == ReportKind::run ? "run report" : "matrix report") + ": " +
                valid.error());
  // Returns the raw text rather than the parsed document, so the caller parses it again.
  return text;
}

}  // namespace posixrt
