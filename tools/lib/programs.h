// What a build tree holds: its test programs are the regular files named
// <suite>/<interface>/<assertion>-<variant>, where an interface is made of
// [a-z0-9_] and assertion and variant are decimal numbers. The name alone
// makes a file a test program; whether it can be executed is asked apart, so
// that a program that lost its execute bit is still found and can be
// reported as what it is.
#pragma once

#include <string>
#include <vector>

namespace posixrt {

// "sigaction", "mq_open": [a-z0-9_]+.
bool is_interface_name(const std::string&);
// "4-58": digits, '-', digits.
bool is_program_name(const std::string&);
// "sigaction/4-58".
bool is_test_id(const std::string&);

// Test ids of the programs in a suite directory, sorted.
std::vector<std::string> discover_programs(const std::string& suite_dir);

// Whether we may execute the file at path.
bool is_executable(const std::string& path);

}  // namespace posixrt
