#include "outputs.h"

#include <sys/stat.h>

#include "destination.h"

namespace posixrt {

Status check_outputs(const std::string& command, const std::vector<Output>& outputs,
                     const std::vector<Input>& inputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Output& o = outputs[i];
    if (o.path.empty()) continue;
    if (Status usable = check_destination(command, o.option, o.path, o.directory); !usable)
      return usable;
    std::string head = "posixrt " + command + ": " + o.option + " " + o.path + ": ";
    std::string same = file_identity(o.path);
    // Where the console and TAP go, whatever name reaches them (/dev/stdout
    // leads to the very file standard output was redirected to).
    for (int fd : {1, 2}) {
      struct stat st;
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
          same == "inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino))
        return fail(head + "is the standard " + (fd == 1 ? "output" : "error") +
                    " of this command; give the report a file of its own");
    }
    for (const Input& in : inputs)
      if (!in.path.empty() && file_identity(in.path) == same)
        return fail(head + "is " + in.what + " (" + in.path +
                    ") this command reads; give the report another name");
    for (std::size_t k = 0; k < i; ++k)
      if (!outputs[k].path.empty() && file_identity(outputs[k].path) == same)
        return fail(head + "is also where " + outputs[k].option + " " + outputs[k].path +
                    " goes; give each report its own file");
  }
  return {};
}

bool write_outputs(const std::vector<Output>& outputs, const std::string& prefix,
                   const std::function<void(const std::string& line)>& say) {
  bool all = true;
  for (const Output& o : outputs) {
    if (o.path.empty()) continue;
    Status written = o.write(o.path);
    if (written) continue;
    say(prefix + (o.directory ? "cannot write log " : "cannot write report ") + written.error() +
        "\n");
    all = false;
  }
  return all;
}

}  // namespace posixrt
