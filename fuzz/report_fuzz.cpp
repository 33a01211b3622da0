// compare: two run reports, as read from other machines, validated and then
// compared; what passes validation compares without error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compare.h"
#include "report_validate.h"
#include "split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parts = fuzz::split_parts(data, size, 2);
  bool valid[2];
  for (int i = 0; i < 2; ++i) {
    posixrt::Status s = posixrt::validate_report_text(parts[i], posixrt::ReportKind::run);
    valid[i] = s.ok();
    if (!s.ok() && (s.error().empty() || s.error().find('\n') != std::string::npos)) abort();
  }
  auto c = posixrt::compare_reports(parts[0], "a.json", parts[1], "b.json");
  if (valid[0] && valid[1] && !c) abort();
  if (c && c->differing < 0) abort();
  // A report compared with itself differs nowhere.
  if (valid[0]) {
    auto same = posixrt::compare_reports(parts[0], "a.json", parts[0], "a.json");
    if (!same || same->differing != 0) abort();
  }
  return 0;
}
