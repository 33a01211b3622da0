// The link check's reader of an executable's dynamic section.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "elf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto needed = posixrt::check::needed_libraries_of(bytes);
  // Bytes that do not yield a list of needed libraries are refused and end the run.
  if (!needed) return 0;
  // Each name is read out of the input, so none can be longer than it; check_link is then run on
  // the names, its result unused.
  for (const auto& name : *needed)
    if (name.size() > bytes.size()) abort();
  (void)posixrt::check::check_link(*needed, "libc.so.6");
  return 0;
}
