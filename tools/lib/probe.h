// Proof that a tree's programs really run: every tree has a small probe
// program, suite/posixrt-probe, linked like the tests. Started the way the
// tests are (emulator and all), it must print the value it was given and end
// with kProbeStatus; a launcher that does not run programs (a wrong
// emulator, /bin/true, one that is not installed) cannot give that answer.
#pragma once

#include <string>

#include "error.h"
#include "target.h"

namespace posixrt {

constexpr int kProbeStatus = 73;

// Where the probe of a tree is.
std::string probe_path(const Target&);

// Runs the probe with a value of this run; fails with one line naming the
// launcher and what came back.
Status probe_launch(const Target&);

// Whether a probe's output and status are the answer to `token`.
bool probe_answered(const std::string& out, int exit_status, const std::string& token);

}  // namespace posixrt
