// matrix --from: a matrix's JSON from another machine, validated and read;
// and the writer against that reader: what it writes reads back the same
// (written again, the same text).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "report_matrix_json.h"
#include "report_validate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  bool valid = posixrt::validate_report_text(text, posixrt::ReportKind::matrix).ok();
  auto m = posixrt::parse_matrix_json(text);
  if (valid && !m) {
    fprintf(stderr, "validated matrix refused: %s\n", m.error().c_str());
    abort();
  }
  if (!m) return 0;
  std::string written = posixrt::matrix_json(*m);
  auto back = posixrt::parse_matrix_json(written);
  if (!back) {
    fprintf(stderr, "written matrix refused: %s\n", back.error().c_str());
    abort();
  }
  if (posixrt::matrix_json(*back) != written) abort();
  if (valid && !posixrt::validate_report_text(written, posixrt::ReportKind::matrix)) abort();
  return 0;
}
