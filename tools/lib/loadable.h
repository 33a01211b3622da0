// Whether an emulator can load a program: an emulator that cannot says so in
// its own way (an exit status, a message), which would pass for the program's
// verdict; natively the kernel refuses to start it instead.
#pragma once

#include <string>
#include <vector>

namespace posixrt {

// The ELF machine number of the file at path, or -1 with the reason in *why
// (cannot be read, too short, not ELF).
int elf_machine(const std::string& path, std::string* why);

// The machine most of the programs are built for (-1 when none is ELF).
int usual_machine(const std::vector<std::string>& paths);

// "" when path is an ELF file for machine (any machine when machine < 0),
// else why it cannot be started: "<path>: not an ELF file", ...
std::string cannot_load(const std::string& path, int machine);

}  // namespace posixrt
