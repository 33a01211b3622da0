#include "report_json.h"

#include <cstdio>

#include "json.h"
#include "spawn.h"

namespace posixrt {

std::string json_seconds(double v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

std::string record_outcome_json(const Record& r, bool with_pid) {
  std::string o = "\"verdict\": " + json_string(verdict_name(r.verdict));
  o += ", \"exit_status\": " + (r.exit_status >= 0 ? std::to_string(r.exit_status) : "null");
  o += ", \"signal\": " + (r.signal ? json_string(signal_name(r.signal)) : "null");
  o += ", \"signal_number\": " + (r.signal ? std::to_string(r.signal) : "null");
  o += ", \"reason\": " + json_string(r.reason);
  o += ", \"seconds\": " + json_seconds(r.seconds);
  if (with_pid) o += ", \"pid\": " + (r.pid > 0 ? std::to_string(r.pid) : "null");
  o += ", \"stdout\": " + json_string(r.out);
  o += ", \"stdout_truncated\": " + std::string(r.out_truncated ? "true" : "false");
  o += ", \"stderr\": " + json_string(r.err);
  o += ", \"stderr_truncated\": " + std::string(r.err_truncated ? "true" : "false");
  o += ", \"leaks\": [";
  for (std::size_t k = 0; k < r.leaks.size(); ++k) o += (k ? ", " : "") + json_string(r.leaks[k]);
  return o + "]";
}

std::string json_report(const RunInfo& info, const std::vector<Record>& records) {
  std::string o = "{\n";
  o += "  \"format\": \"posixrt-run-1\",\n";
  o += "  \"target\": " + json_string(info.target) + ",\n";
  o += "  \"libc\": " + json_string(info.libc) + ",\n";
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
    o += i ? ",\n    {" : "\n    {";
    o += "\"id\": " + json_string(r.id);
    o += ", \"run\": " + std::to_string(r.run);
    o += ", \"interface\": " + json_string(r.interface);
    o += ", \"subsystem\": " + json_string(r.subsystem);
    o += ", \"assertion\": " + json_string(r.assertion);
    o += ", " + record_outcome_json(r, true) + "}";
  }
  o += records.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return o;
}

}  // namespace posixrt
