// A target's baseline, against the ids of the suite's catalogue.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "baseline.h"

namespace {
// The ids given to the parser as the catalogue; every id the parsed baseline expects must be one
// of these.
const std::vector<std::string> known = {"sigaction/1-1", "sigaction/2-1",    "sem_init/1-1",
                                        "mq_open/3-2",   "timer_create/1-1", "pthread_once/1-1"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto b = posixrt::parse_baseline(text, "x.baseline", known);
  if (!b) {
    // A refusal must name the file: rfind from position 0 succeeds only when the error begins with
    // "x.baseline:".
    if (b.error().rfind("x.baseline:", 0) != 0) abort();
    return 0;
  }
  for (const auto& [id, v] : b->expected) {
    bool is_known = false;
    // Linear search; the |= keeps is_known true once any catalogue id matches.
    for (const auto& k : known) is_known |= k == id;
    if (!is_known) abort();
    // The lookup through expect() must give the same value the expected map holds.
    if (b->expect(id) != v) abort();
  }
  // A reason may only be given for an id the baseline also expects, and it must not be empty.
  for (const auto& [id, reason] : b->reasons)
    if (!b->expected.count(id) || reason.empty()) abort();
  return 0;
}
