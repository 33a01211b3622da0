/*
 * Reads a "posixrt-run-1" JSON report into a RunReport. It checks the format tag and the records
 * array, then copies the run's info. Each record's identity fields are read here and the rest of
 * the record is left to read_record_outcome. The first bad record stops parsing, and its error
 * names the record by a 1-based index.
 */
#include "run_report.h"

#include "json.h"
#include "report_json.h"

namespace posixrt {

namespace {

// A missing key or a non-number gives 0.
double number_in(const JsonValue& v, const std::string& key) {
  const JsonValue* m = v.get(key);
  return m && m->kind == JsonValue::Number ? m->number : 0;
}

}  // namespace

Expected<RunReport> parse_run_report(const std::string& text) {
  Expected<JsonValue> doc = parse_json(text);
  if (!doc) return fail(doc.error());
  if (doc->text("format") != "posixrt-run-1")
    return fail("not a posixrt run report (\"format\" is not \"posixrt-run-1\")");
  const JsonValue* records = doc->get("records");
  if (!records || records->kind != JsonValue::Array)
    return fail("a run report needs a \"records\" array");
  RunReport report;
  RunInfo& info = report.info;
  info.target = doc->text("target");
  info.libc = doc->text("libc");
  info.kernel = doc->text("kernel");
  info.host = doc->text("host");
  info.started = doc->text("started");
  info.seconds = number_in(*doc, "seconds");
  info.output_cap = static_cast<std::size_t>(number_in(*doc, "output_cap"));
  for (std::size_t i = 0; i < records->array.size(); ++i) {
    const JsonValue& c = records->array[i];
    Record r;
    r.id = c.text("id");
    r.run = static_cast<int>(number_in(c, "run"));
    r.interface = c.text("interface");
    r.subsystem = c.text("subsystem");
    r.assertion = c.text("assertion");
    if (Status read = read_record_outcome(c, r); !read)
      return fail("record " + std::to_string(i + 1) + ": " + read.error());
    // A missing run reads as 0 through number_in and is refused here, as is a missing id.
    if (r.id.empty() || r.run < 1)
      return fail("record " + std::to_string(i + 1) + ": needs an id and a run from 1");
    report.records.push_back(std::move(r));
  }
  return report;
}

}  // namespace posixrt
