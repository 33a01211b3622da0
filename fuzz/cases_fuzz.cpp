// A file of fault cases.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "expected.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto cases = posixrt::check::parse_cases(text, "x.cases");
  if (!cases) {
    // A refusal must start with the file name, as "x.cases: ...".
    if (cases.error().rfind("x.cases:", 0) != 0) abort();
    return 0;
  }
  // Each parsed case needs at least one fault, an id and a line counted from 1; applies_to is then
  // called only to exercise it.
  for (const auto& c : *cases) {
    if (c.faults.empty() || c.id.empty() || c.line < 1) abort();
    (void)c.applies_to("host", "glibc");
  }
  return 0;
}
