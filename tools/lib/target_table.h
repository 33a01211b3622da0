// The table of targets (targets.tsv at the top of the source tree): every fact
// about every target the suite is built for, one tab-separated row each.
// Lines starting with '#' and blank lines are skipped; "-" stands for none.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

// The columns, in the order they appear in the file.
inline constexpr const char* kTargetColumns[] = {
    "name",    "libc",     "version",    "arch",     "abi",    "cc",     "flags",
    "sysroot", "launcher", "runner_cxx", "packages", "kernel", "checks",
};

// One row; a "-" column is an empty string (an empty list for packages).
struct TargetRow {
  std::string name;                   // also the preset, build/<name> and <name>.baseline
  std::string libc;                   // "glibc", "musl"
  std::string version;                // of the C library
  std::string arch;                   // the processor
  std::string abi;                    // the Debian architecture of the programs (armhf, armel)
  std::string cc;                     // compiler driver for the programs; empty: the host's
  std::string flags;                  // compile flags every program gets
  std::string sysroot;                // target headers and libraries
  std::string launcher;               // the command that starts a program; empty: natively
  std::string runner_cxx;             // C++ compiler for the static runner of an installed tree
  std::vector<std::string> packages;  // Debian packages, "name:arch" for a foreign one,
                                      // "name:arch/release" for one of another release
  std::string kernel;  // the kernel a booted target boots; empty: a user process here
  std::string checks;  // what the test command proves on the tree: "all" or "links"
};

// Bounds of the table (README, "Input limits").
inline constexpr std::size_t kTargetLineBytes = 4096;
inline constexpr std::size_t kTargetRows = 256;

// Parses the text of a table; path only names the input in errors, as
// "PATH:LINE: what is wrong". Refuses a row with the wrong number of columns,
// an empty column, a name other than [a-z0-9.-] (a release has dots: musl-1.2.5)
// or one already used, checks other than "all" or "links", a line or a number
// of rows past the bounds above.
Expected<std::vector<TargetRow>> parse_target_table(const std::string& text,
                                                    const std::string& path);

// Reads and parses the table at path.
Expected<std::vector<TargetRow>> read_target_table(const std::string& path);

// The row called name, if any.
const TargetRow* find_target_row(const std::vector<TargetRow>& rows, const std::string& name);

// The names in table order, joined by separator ("host, arm-musl, ...").
std::string target_names(const std::vector<TargetRow>& rows, const std::string& separator = ", ");

}  // namespace posixrt
