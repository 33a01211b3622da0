// An expected record, and the checker's matching of its lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "expected.h"
#include "pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto r = posixrt::check::parse_expected(text, "x.expected");
  if (!r) {
    // A refusal must start with the file name, as "x.expected: ...".
    if (r.error().rfind("x.expected:", 0) != 0) abort();
    return 0;
  }
  // The bools convert to 0 or 1, so this counts the ways the record says the program ended; an
  // exit status together with a signal gives 2 and aborts.
  int ends = r->exit_status.has_value() + !r->signal.empty() + !r->stopped.empty();
  if (ends != 1) abort();
  // An exit status must lie in 0..255.
  if (r->exit_status && (*r->exit_status < 0 || *r->exit_status > 255)) abort();
  // Each regex line of both streams is matched against its own text, only to exercise the matcher.
  for (const auto* stream : {&r->out, &r->err})
    for (const auto& line : *stream)
      if (line.kind == posixrt::check::ExpectedLine::regex)
        (void)posixrt::check::pattern_matches(line.text, line.text);
  return 0;
}
