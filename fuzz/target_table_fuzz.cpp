// The table of targets: a row is accepted whole and sound, or the table is refused.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "target_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto rows = posixrt::parse_target_table(text, "targets.tsv");
  if (!rows) {
    if (rows.error().rfind("targets.tsv:", 0) != 0) abort();    // names the file
    if (rows.error().find('\n') != std::string::npos) abort();  // one line
    return 0;
  }
  std::set<std::string> names;
  for (const auto& row : *rows) {
    if (row.name.empty() || !names.insert(row.name).second) abort();
    if (row.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-") != std::string::npos)
      abort();
    if (posixrt::find_target_row(*rows, row.name) != &row) abort();
  }
  (void)posixrt::target_names(*rows);
  return 0;
}
