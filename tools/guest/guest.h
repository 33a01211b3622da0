// Booting a guest machine that runs the suite and sends its files back.
//
// The machine's initramfs is the tree's image with one small archive
// appended for this run (the kernel unpacks both, the later over the
// earlier): the runner's arguments, a nonce for the console frame, and the
// files the run reads. The guest's init (tools/guest/init) runs the runner,
// then answers on the console (frame.h) and powers off.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "error.h"
#include "newc.h"

namespace posixrt {

struct GuestMachine {
  std::vector<std::string> qemu;  // the emulator and its machine options
  std::string kernel;             // the kernel image
  std::string image;              // the tree's initramfs
  std::string append;             // the kernel command line
};

struct GuestRequest {
  GuestMachine machine;
  std::vector<std::string> argv;  // the runner's arguments (after its name)
  std::string cwd = "/";          // the runner's working directory in the guest
  std::vector<NewcEntry> files;   // added to the guest's root for this run
  double boot_timeout = 60;       // seconds until the runner has started
  double silence_timeout = 60;    // seconds the guest may say nothing while it runs
  double run_timeout = 3600;      // seconds the runner may take
  bool catch_interrupts = true;   // SIGINT, SIGTERM, SIGHUP stop the guest
};

struct GuestRun {
  int interrupted = 0;                       // the signal that stopped it; nothing else is set then
  int status = 0;                            // the runner's exit status
  std::map<std::string, std::string> files;  // what the guest left in /out, by relative path
  double boot_seconds = 0, suite_seconds = 0, collect_seconds = 0;  // as the host saw them
};

// Boots the machine once and waits for its answer. An error is one line
// saying what went wrong, followed by the last lines of the console.
Expected<GuestRun> run_guest(const GuestRequest&);

}  // namespace posixrt
