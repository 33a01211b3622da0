// The newc cpio format, both ways: the files a run adds to the guest's
// initramfs, and the archive the guest sends back.
#pragma once

#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

struct NewcEntry {
  std::string path;  // relative, '/'-separated, no "." or ".." parts
  bool directory = false;
  unsigned mode = 0644;  // permission bits
  std::string data;      // a file's content
};

// An archive of the entries, in order, owned by root, ending with the
// trailer; its size is a multiple of 4 so that another archive may follow.
std::string write_newc(const std::vector<NewcEntry>& entries);

// The directories and regular files of an archive (a leading "./" is
// dropped, "." itself skipped). Refused: a damaged header, a name that is
// absolute or climbs with "..", any other kind of file, a missing trailer.
Expected<std::vector<NewcEntry>> read_newc(const std::string& archive);

}  // namespace posixrt
