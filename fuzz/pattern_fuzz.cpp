// The "~ " lines: a pattern, then the line of output it is matched against.
#include <cstdint>
#include <string>

#include "pattern.h"
#include "split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parts = fuzz::split_parts(data, size, 2);
  if (!posixrt::check::check_pattern(parts[0])) return 0;
  (void)posixrt::check::pattern_matches(parts[0], parts[1]);
  return 0;
}
