// What a build tree is built for and how its programs are started.
//
// Every build tree has posixrt-target.txt, lines of "KEY VALUE":
//   target NAME     libc NAME     emulator CMD (may be empty)
//   suite DIR       faultlib PATH
//   version V       abi NAME      booted yes|no
// The last three are absent from trees configured before they were written:
// such a tree still reads, its facts empty and not booted.
// Relative paths are taken from the tree, so an installed tree can move.
#pragma once

#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

struct Target {
  std::string tree;                   // the build tree the description came from
  std::string name;                   // "host", "arm-musl", ...
  std::string libc;                   // "glibc", "musl"
  std::string version;                // of the C library; "" = not known
  std::string abi;                    // Debian architecture of the programs; "" = not known
  bool booted = false;                // the programs run under a kernel of their own
  std::vector<std::string> emulator;  // the command words; empty = run natively
  std::string suite_dir;              // <tree>/suite
  std::string faultlib;               // the fault-injection library built for the target
};

// Reads <tree>/posixrt-target.txt. Every path of the result is absolute, even
// from a relative tree or relative lines. Errors name the file.
Expected<Target> read_target(const std::string& tree);

// Parses the text of a posixrt-target.txt (tree is used for relative paths
// and stored as is). Errors say what is missing, without a file name.
Expected<Target> parse_target(const std::string& text, const std::string& tree);

// Replaces how the tree's programs are started: the words of command,
// split at blanks (empty: natively).
void set_emulator(Target&, const std::string& command);

// Path of a program of the tree: <suite>/<interface>/<a-v> for id
// "<interface>/<a-v>".
std::string program_path(const Target&, const std::string& test_id);

struct Launch {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // empty = inherit ours unchanged
};

// How to start a program of the tree, with guest_env (KEY=VALUE, such as
// LD_PRELOAD=...) set for the program only. Under an emulator the variables
// are passed with -E so that they reach the guest and not the emulator
// itself; natively they are added to (or replace entries of) our environment.
Launch launch_command(const Target&, const std::string& program,
                      const std::vector<std::string>& guest_env = {});

}  // namespace posixrt
