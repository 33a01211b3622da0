// `posixrt run` on a tree whose programs run in a booted guest: the same
// options and the same reports as on any tree, the suite run by the tree's
// own runner inside the guest, and its files put where the options say.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "cli.h"
#include "error.h"
#include "guest.h"

namespace posixrt {

// How the tree's guest boots, from <tree>/posixrt-guest.txt (lines "KEY
// VALUE": machine, kernel, image, append); nothing when the tree has none.
Expected<std::optional<GuestMachine>> read_guest_machine(const std::string& tree);

// The guest's side of the run: its runner's arguments, with the reports
// written under /out and the baseline at the same path as here, seen from a
// working directory of the same name as host_cwd; the tree's durations go
// along. tests: how many tests the tree has, for the bound on the run.
Expected<GuestRequest> guest_request(const Options&, const GuestMachine&,
                                     const std::string& host_cwd, std::size_t tests);

// Boots the tree's guest once for the run the options describe.
Expected<GuestRun> boot_tree(const Options&, const GuestMachine&);

// "posixrt: guest KERNEL: booted in B s, suite S s, reports back in C s"
std::string guest_timings(const GuestRun&);

// The durations the guest's runner recorded, into the tree, unless the
// options say to leave them.
void keep_durations(const Options&, const GuestRun&);

// Puts the files the guest sent back where the options asked for them, the
// durations too.
Status place_guest_files(const Options&, const GuestRun&);

// The whole command; returns its exit status.
int run_in_guest(const Options&, const GuestMachine&);

}  // namespace posixrt
