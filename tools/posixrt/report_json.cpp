/*
 * Writes a run's records and facts as one JSON document and reads a record's outcome back from
 * parsed JSON. record_outcome_json and read_record_outcome are a pair: the members the first
 * writes are the ones the second reads. Values written as null come back through fallbacks that
 * match what the writer tests for: exit_status -1, signal 0, pid 0. json_report puts each record's
 * identity members in front of record_outcome_json, with the pid included.
 */
#include "report_json.h"

#include <cstdio>

#include "json.h"
#include "spawn.h"

namespace posixrt {

namespace {

// An integer member within [low, high]; otherwise (absent, null, out of
// range: an int cannot hold every double) none.
int integer_of(const JsonValue& v, const std::string& key, int low, int high, int none) {
  const JsonValue* x = v.get(key);
  // The negated range test also rejects NaN, since every comparison with NaN is false, so the cast
  // below only sees values that fit in an int.
  if (!x || x->kind != JsonValue::Number || !(x->number >= low && x->number <= high)) return none;
  // The cast truncates toward zero, so 3.7 reads as 3.
  return static_cast<int>(x->number);
}

bool flag_of(const JsonValue& v, const std::string& key) {
  const JsonValue* x = v.get(key);
  // Only a JSON true gives true; a number 1 or the string "true" reads as false.
  return x && x->kind == JsonValue::Bool && x->boolean;
}

std::vector<std::string> strings_of(const JsonValue& v, const std::string& key) {
  std::vector<std::string> out;
  // A missing key or a value that is not an array gives an empty list.
  if (const JsonValue* list = v.get(key); list && list->kind == JsonValue::Array)
    for (const auto& s : list->array) out.push_back(s.string);
  return out;
}

}  // namespace

std::string json_seconds(double v) {
  char buf[32];
  // %.3f rounds to the millisecond: 1.23456 becomes "1.235".
  snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

std::string record_outcome_json(const Record& r, bool with_pid) {
  std::string o = "\"verdict\": " + json_string(verdict_name(r.verdict));
  // A negative exit_status means there is none and is written as null, which integer_of reads back
  // as -1.
  o += ", \"exit_status\": " + (r.exit_status >= 0 ? std::to_string(r.exit_status) : "null");
  // Signal 0 means no signal. Otherwise the name and the number are both written, and only
  // signal_number is read back.
  o += ", \"signal\": " + (r.signal ? json_string(signal_name(r.signal)) : "null");
  o += ", \"signal_number\": " + (r.signal ? std::to_string(r.signal) : "null");
  o += ", \"reason\": " + json_string(r.reason);
  o += ", \"seconds\": " + json_seconds(r.seconds);
  // A non-positive pid is written as null, which reads back as 0.
  if (with_pid) o += ", \"pid\": " + (r.pid > 0 ? std::to_string(r.pid) : "null");
  o += ", \"stdout\": " + json_string(r.out);
  o += ", \"stdout_truncated\": " + std::string(r.out_truncated ? "true" : "false");
  o += ", \"stderr\": " + json_string(r.err);
  o += ", \"stderr_truncated\": " + std::string(r.err_truncated ? "true" : "false");
  // Only elements after the first get a leading ", ".
  o += ", \"escapees\": [";
  for (std::size_t k = 0; k < r.escapees.size(); ++k)
    o += (k ? ", " : "") + json_string(r.escapees[k]);
  o += "]";
  o += ", \"leaks\": [";
  for (std::size_t k = 0; k < r.leaks.size(); ++k) o += (k ? ", " : "") + json_string(r.leaks[k]);
  return o + "]";
}

Status read_record_outcome(const JsonValue& c, Record& r) {
  std::optional<Verdict> verdict = parse_report_verdict(c.text("verdict"));
  // The verdict is checked first, so on failure r is left untouched and the error quotes the
  // rejected text.
  if (!verdict) return fail("'" + c.text("verdict") + "' is not a verdict");
  r.verdict = *verdict;
  r.reason = c.text("reason");
  // Exit status must be 0..255, signal 1..1024 and pid 1..2147483647; anything else, null
  // included, falls back to -1, 0 and 0.
  r.exit_status = integer_of(c, "exit_status", 0, 255, -1);
  r.signal = integer_of(c, "signal_number", 1, 1024, 0);
  // Seconds takes no range check, unlike the integer members.
  r.seconds = c.number_at("seconds");
  r.pid = integer_of(c, "pid", 1, 2147483647, 0);
  r.out = c.text("stdout");
  r.err = c.text("stderr");
  r.out_truncated = flag_of(c, "stdout_truncated");
  r.err_truncated = flag_of(c, "stderr_truncated");
  r.escapees = strings_of(c, "escapees");
  r.leaks = strings_of(c, "leaks");
  return {};
}

std::string json_report(const RunInfo& info, const std::vector<Record>& records) {
  std::string o = "{\n";
  o += "  \"format\": \"posixrt-run-1\",\n";
  o += "  \"target\": " + json_string(info.target) + ",\n";
  o += "  \"libc\": " + json_string(info.libc) + ",\n";
  o += "  \"kernel\": " + json_string(info.kernel) + ",\n";
  o += "  \"host\": " + json_string(info.host) + ",\n";
  o += "  \"started\": " + json_string(info.started) + ",\n";
  o += "  \"seconds\": " + json_seconds(info.seconds) + ",\n";
  o += "  \"interrupted\": " +
       (info.interrupt_signal ? json_string(signal_name(info.interrupt_signal)) : "null") + ",\n";
  o += "  \"output_cap\": " + std::to_string(info.output_cap) + ",\n";
  o += "  \"runner_cpu_seconds\": " + json_seconds(info.runner_cpu_seconds) + ",\n";
  o += "  \"runner_peak_kib\": " + std::to_string(info.runner_peak_kib) + ",\n";
  o += "  \"records\": [";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    // The first record opens its line without a comma.
    o += i ? ",\n    {" : "\n    {";
    o += "\"id\": " + json_string(r.id);
    o += ", \"run\": " + std::to_string(r.run);
    o += ", \"interface\": " + json_string(r.interface);
    o += ", \"subsystem\": " + json_string(r.subsystem);
    o += ", \"assertion\": " + json_string(r.assertion);
    o += ", " + record_outcome_json(r, true) + "}";
  }
  // An empty list closes right after the bracket, giving "records": [].
  o += records.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return o;
}

}  // namespace posixrt
