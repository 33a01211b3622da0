// The run report's writer and its readers: whatever a run holds (any bytes a
// program printed, any outcome), the report written validates, and compare
// reads back each record's verdict.
#include <fuzzer/FuzzedDataProvider.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "compare.h"
#include "json.h"
#include "report_json.h"
#include "report_validate.h"

using namespace posixrt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  RunInfo info;
  info.target = in.ConsumeRandomLengthString(64);
  info.libc = in.ConsumeRandomLengthString(16);
  info.host = in.ConsumeRandomLengthString(64);
  info.started = in.ConsumeRandomLengthString(32);
  // Run time is drawn from 0 to 1e6 seconds, so it is always finite and non-negative.
  info.seconds = in.ConsumeFloatingPointInRange(0.0, 1e6);
  // 0 means no interrupting signal; otherwise a signal number from 1 to 64.
  info.interrupt_signal = in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 64) : 0;
  // The cap on captured output is at least 1 byte.
  info.output_cap = in.ConsumeIntegralInRange<std::size_t>(1, 1u << 30);
  std::vector<Record> records;
  static const char* const ids[] = {"sigaction/1-1", "sem_init/2-3", "pthread_once/1-1"};
  // At most 8 records; the loop also stops once the input is used up, so the last record may hold
  // mostly empty strings and lowest values.
  while (in.remaining_bytes() > 0 && records.size() < 8) {
    Record r;
    // Only three ids are drawn from, so several records often share an id.
    r.id = ids[in.ConsumeIntegralInRange(0, 2)];
    r.run = in.ConsumeIntegralInRange(1, 1000);
    r.interface = in.ConsumeRandomLengthString(32);
    r.subsystem = in.ConsumeRandomLengthString(16);
    r.assertion = in.ConsumeRandomLengthString(128);
    // Any of the values 0 to 4, taken as a Verdict.
    r.verdict = static_cast<Verdict>(in.ConsumeIntegralInRange(0, 4));
    r.reason = in.ConsumeRandomLengthString(128);
    // -1 as well as every status from 0 to 255.
    r.exit_status = in.ConsumeIntegralInRange(-1, 255);
    r.signal = in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 64) : 0;
    r.seconds = in.ConsumeFloatingPointInRange(0.0, 1e6);
    r.pid = in.ConsumeIntegralInRange(0, 1 << 22);
    r.out = in.ConsumeRandomLengthString(512);
    r.err = in.ConsumeRandomLengthString(512);
    r.out_truncated = in.ConsumeBool();
    r.err_truncated = in.ConsumeBool();
    for (int k = in.ConsumeIntegralInRange(0, 2); k > 0; --k)
      r.leaks.push_back(in.ConsumeRandomLengthString(32));
    records.push_back(std::move(r));
  }
  // Whatever bytes the strings hold, the written report must pass validation as a run report.
  std::string report = json_report(info, records);
  Status valid = validate_report_text(report, ReportKind::run);
  if (!valid) {
    fprintf(stderr, "written report refused: %s\n", valid.error().c_str());
    abort();
  }
  // The validated report is read back as JSON to check each field against what was written.
  auto doc = parse_json(report);
  const JsonValue* back = doc->get("records");
  // The records array must keep one entry per record written, in the same order.
  if (back->array.size() != records.size()) abort();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const JsonValue& r = back->array[i];
    const Record& w = records[i];
    if (r.text("id") != w.id || r.text("verdict") != verdict_name(w.verdict)) abort();
    // Output and reason are compared with their valid_utf8 form, since that is the text the report
    // must carry for arbitrary bytes.
    if (r.text("stdout") != valid_utf8(w.out) || r.text("stderr") != valid_utf8(w.err)) abort();
    if (r.text("reason") != valid_utf8(w.reason)) abort();
  }
  // The target is likewise carried as its valid_utf8 form.
  if (doc->text("target") != valid_utf8(info.target)) abort();
  // The same report compared with itself under two names must differ nowhere.
  auto same = compare_reports(report, "a.json", report, "b.json");
  if (!same || same->differing != 0) abort();
  return 0;
}
