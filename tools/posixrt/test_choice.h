// Which tests a command covers: its selectors, each a test id, glob,
// interface or subsystem, less its --exclude globs. run, matrix and list all
// choose through here, so a listing shows exactly what a run would run.
#pragma once

#include <string>
#include <vector>

#include "catalogue.h"
#include "error.h"

namespace posixrt {

// The known ids chosen, sorted. A selector naming no test id, interface or
// glob match but a subsystem of the catalogue stands for that subsystem's
// tests. Errors: a selector or exclusion that matches nothing (with the
// closest ids), or exclusions that leave nothing; one line, no prefix.
Expected<std::vector<std::string>> choose_tests(const Catalogue&,
                                                const std::vector<std::string>& known,
                                                const std::vector<std::string>& selectors,
                                                const std::vector<std::string>& excludes);

}  // namespace posixrt
