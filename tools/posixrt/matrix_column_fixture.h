// A matrix column with only the facts the column order and the views read,
// for the tests of both.
#pragma once

#include <string>

#include "matrix.h"

namespace posixrt {

inline MatrixTarget column(const std::string& name, const std::string& libc,
                           const std::string& version, const std::string& abi,
                           bool booted = false) {
  MatrixTarget t;
  t.name = name;
  t.libc = libc;
  t.version = version;
  t.abi = abi;
  t.booted = booted;
  return t;
}

}  // namespace posixrt
