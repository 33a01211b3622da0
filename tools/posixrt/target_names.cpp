/*
 * Lists the target names of the table whose path is fixed at build time, in the table's row order.
 */
#include "target_names.h"

#include "target_table.h"

namespace posixrt {

Expected<std::vector<std::string>> table_target_names() {
  const std::string path = POSIXRT_TARGET_TABLE;
  // An empty path means no table was compiled in.
  if (path.empty()) return fail("this runner was installed without the table of targets");
  Expected<std::vector<TargetRow>> rows = read_target_table(path);
  if (!rows) return fail(rows.error());
  std::vector<std::string> names;
  for (const TargetRow& row : *rows) names.push_back(row.name);
  return names;
}

}  // namespace posixrt
