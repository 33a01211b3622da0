/*
 * Writes a whole buffer to a stdio stream and flushes it. A short write, a failed flush or the
 * stream's error flag becomes a failing Status that names the stream.
 */
#include "checked_write.h"

#include <errno.h>
#include <string.h>

namespace posixrt {

Status write_all(FILE* f, std::string_view text, const std::string& name) {
  std::string who = f == stdout ? "standard output" : f == stderr ? "standard error" : name;
  // errno is cleared so a stale value is not reported as the cause, and clearerr resets the stream
  // so later writes are not judged by this failure.
  errno = 0;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = fflush(f) == 0 && ok;
  if (ok && !ferror(f)) return {};
  std::string why = errno ? strerror(errno) : "write failed";
  clearerr(f);
  return fail(who + ": " + why);
}

}  // namespace posixrt
