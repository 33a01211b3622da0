// The suite's catalogue: any text gives entries and errors, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  posixrt::Catalogue cat = posixrt::parse_catalogue(text);
  for (const auto& [id, entry] : cat.entries) {
    // A line with a test id becomes an entry; anything else wrong with it is an error.
    if (entry.id != id || id.empty()) abort();
    if ((entry.assertion.empty() || entry.interface.empty()) && cat.errors.empty()) abort();
    if (cat.find(id) != &entry) abort();
  }
  (void)posixrt::catalogue_mismatches(cat, {"sigaction/1-1", "sigaction/2-1"});
  return 0;
}
