// The commands; each returns the process's exit status.
#pragma once

#include "cli.h"

namespace posixrt {

int run_command(const Options&);
int matrix_command(const Options&);
int list_command(const Options&);
int compare_command(const Options&);
int check_catalogue_command(const Options&);

}  // namespace posixrt
