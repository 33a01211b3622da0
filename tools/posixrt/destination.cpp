/*
 * Checks a report's destination before a run without creating or changing anything.
 */
#include "destination.h"

#include <filesystem>

namespace posixrt {

std::string check_destination(const std::string& command, const std::string& option,
                              const std::string& path, bool is_directory) {
  if (path.empty()) return "";
  // The error_code overloads do not throw: a path that cannot be examined counts as absent or as
  // not a directory.
  std::error_code ec;
  std::string head = "posixrt " + command + ": " + option + " " + path + ": ";
  if (is_directory) {
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec))
      return head + "exists and is not a directory";
    return "";
  }
  if (std::filesystem::is_directory(path, ec)) return head + "is a directory";
  auto parent = std::filesystem::path(path).parent_path();
  // A bare file name such as r.json has an empty parent, which stands for the current directory.
  if (parent.empty()) parent = ".";
  if (!std::filesystem::is_directory(parent, ec))
    return "posixrt " + command + ": " + option + " " + path + ": directory " + parent.string() +
           " does not exist";
  return "";
}

}  // namespace posixrt
