/*
 * Recognises test programs by their names alone and lists them. A suite directory's subdirectories
 * with interface names are scanned for regular files whose names are digits, a dash and digits,
 * and each one becomes the id interface/name. is_test_id combines the two name checks by splitting
 * at the first slash. Whether a file can be executed is asked separately, through access().
 */
#include "programs.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace posixrt {

namespace fs = std::filesystem;

// An empty range is false, so "4-" and "-1" fail: each side of the dash needs at least one digit.
static bool all_digits(const std::string& s, std::size_t begin, std::size_t end) {
  if (begin >= end) return false;
  for (std::size_t i = begin; i < end; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool is_interface_name(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool is_program_name(const std::string& s) {
  // Splits at the first dash, so a second dash lands in the right-hand part and fails the digit
  // check, as "4-5-8" does.
  auto dash = s.find('-');
  return dash != std::string::npos && all_digits(s, 0, dash) && all_digits(s, dash + 1, s.size());
}

bool is_test_id(const std::string& s) {
  // Splits at the first slash; a trailing slash leaves "4-58/" as the program part, which fails.
  auto slash = s.find('/');
  return slash != std::string::npos && is_interface_name(s.substr(0, slash)) &&
         is_program_name(s.substr(slash + 1));
}

std::vector<std::string> discover_programs(const std::string& suite_dir) {
  std::vector<std::string> ids;
  // With ec, a missing or unreadable suite directory gives an empty scan and so an empty list
  // instead of an exception; the inner scans reuse the same ec.
  std::error_code ec;
  for (const auto& dir : fs::directory_iterator(suite_dir, ec)) {
    std::string interface = dir.path().filename();
    if (!dir.is_directory() || !is_interface_name(interface)) continue;
    for (const auto& file : fs::directory_iterator(dir.path(), ec)) {
      std::string name = file.path().filename();
      if (is_program_name(name) && file.is_regular_file()) ids.push_back(interface + "/" + name);
    }
  }
  // directory_iterator yields entries in no set order, so sorting keeps the result stable between
  // runs.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// access() checks with the real user and group ids, not the effective ones.
bool is_executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

}  // namespace posixrt
