// A tree's durations file, read through the file as the runner reads it.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue.h"
#include "schedule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/posixrt-fuzz-durations." + std::to_string(getpid());
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size && fwrite(data, 1, size, f) != size) abort();
  fclose(f);
  posixrt::Durations d = posixrt::read_durations(path);
  posixrt::Catalogue none;
  for (const auto& [id, seconds] : d) {
    // A duration the scheduler sorts and adds up: a finite, non-negative number.
    if (!std::isfinite(seconds) || seconds < 0) abort();
    double e = posixrt::expected_seconds(id, d, none);
    double n = posixrt::next_estimate(d, id, 1.5);
    if (!std::isfinite(e) || !std::isfinite(n)) abort();
  }
  return 0;
}
