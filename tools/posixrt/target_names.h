// The targets the project is built for, as its table of targets names them.
#pragma once

#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

// The names in the table's order. Error: the table's own, or that this
// runner was built without a table to read (an installed runner).
Expected<std::vector<std::string>> table_target_names();

}  // namespace posixrt
