#include "run_report.h"

#include "json.h"

namespace posixrt {

namespace {

double number_in(const JsonValue& v, const std::string& key) {
  const JsonValue* m = v.get(key);
  return m && m->kind == JsonValue::Number ? m->number : 0;
}

bool flag_in(const JsonValue& v, const std::string& key) {
  const JsonValue* m = v.get(key);
  return m && m->kind == JsonValue::Bool && m->boolean;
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
    std::string verdict = c.text("verdict");
    std::optional<Verdict> parsed = parse_verdict(verdict);
    if (verdict == "NOTRUN")
      r.verdict = Verdict::NotRun;
    else if (parsed)
      r.verdict = *parsed;
    else
      return fail("record " + std::to_string(i + 1) + ": '" + verdict + "' is not a verdict");
    if (r.id.empty() || r.run < 1)
      return fail("record " + std::to_string(i + 1) + ": needs an id and a run from 1");
    r.reason = c.text("reason");
    const JsonValue* status = c.get("exit_status");
    r.exit_status =
        status && status->kind == JsonValue::Number ? static_cast<int>(status->number) : -1;
    r.signal = static_cast<int>(number_in(c, "signal_number"));
    r.seconds = number_in(c, "seconds");
    r.pid = static_cast<int>(number_in(c, "pid"));
    r.out = c.text("stdout");
    r.err = c.text("stderr");
    r.out_truncated = flag_in(c, "stdout_truncated");
    r.err_truncated = flag_in(c, "stderr_truncated");
    if (const JsonValue* leaks = c.get("leaks"); leaks && leaks->kind == JsonValue::Array)
      for (const auto& q : leaks->array) r.leaks.push_back(q.string);
    report.records.push_back(std::move(r));
  }
  return report;
}

}  // namespace posixrt
