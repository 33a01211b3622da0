/*
 * Reads the clock and the host name for a report header.
 */
#include "host_facts.h"

#include <time.h>
#include <unistd.h>

namespace posixrt {

std::string now_utc() {
  char buf[32];
  time_t t = time(nullptr);
  struct tm tm;
  gmtime_r(&t, &tm);
  strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string host_name() {
  char buf[256] = {0};
  // Passing one byte less than the zeroed buffer keeps the result terminated even when a long name
  // is cut.
  gethostname(buf, sizeof buf - 1);
  return buf;
}

}  // namespace posixrt
