// Whether an emulator can load a program: an emulator that cannot says so in
// its own way (an exit status, a message), which would pass for the program's
// verdict; natively the kernel refuses to start it instead.
#pragma once

#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

// The ELF machine number of the file at path. Errors say why without naming
// the file: it cannot be read, is too short, is not ELF.
Expected<int> elf_machine(const std::string& path);

// The machine most of the programs are built for (-1 when none is ELF).
int usual_machine(const std::vector<std::string>& paths);

// Whether path is an ELF file for machine (any machine when machine < 0);
// if not, why it cannot be started: "<path>: not an ELF file", ...
Status check_loadable(const std::string& path, int machine);

}  // namespace posixrt
