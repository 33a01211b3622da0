/*
 * Writes a file by writing a temporary sibling and renaming it over the destination. Also writes
 * one log file per record under a directory, in the form "key: value" lines followed by the
 * captured output.
 */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "reports.h"
#include "spawn.h"

namespace posixrt {

std::string how_it_ended(const Record& r) {
  if (r.exit_status >= 0) return "exit status " + std::to_string(r.exit_status);
  if (r.signal) return "signal " + signal_name(r.signal) + " (" + std::to_string(r.signal) + ")";
  return r.verdict == Verdict::NotRun ? "not finished" : "not started";
}

std::string write_file_atomically(const std::string& path, const std::string& content) {
  std::filesystem::path p(path);
  // The temporary file sits in the destination's own directory and carries the pid. For example
  // "out/a.json" becomes "out/.a.json.tmp.4321".
  std::string tmp = (p.parent_path().empty() ? std::string(".") : p.parent_path().string()) +
                    "/." + p.filename().string() + ".tmp." + std::to_string(getpid());
  FILE* f = fopen(tmp.c_str(), "w");
  if (!f) return path + ": " + strerror(errno);
  bool ok = fwrite(content.data(), 1, content.size(), f) == content.size();
  // fclose is checked even after a short write, since buffered data is flushed when the file is
  // closed.
  ok = fclose(f) == 0 && ok;
  // If writing or closing failed, the rename is not attempted. On any failure the temporary file
  // is removed and the destination is left as it was.
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = path + ": " + strerror(errno);
    unlink(tmp.c_str());
    return why;
  }
  // An empty string means the file was written.
  return "";
}

std::string write_log_dir(const std::string& dir, const RunInfo& info,
                          const std::vector<Record>& records) {
  std::error_code ec;
  for (const auto& r : records) {
    // A record with run 2 and id "a/b" goes to DIR/a/b.run2.log. A slash in an id makes a
    // subdirectory, which the next line creates.
    std::filesystem::path file = std::filesystem::path(dir) / (r.id + (r.run > 1 ? ".run" + std::to_string(r.run) : "") + ".log");
    std::filesystem::create_directories(file.parent_path(), ec);
    // The first failure ends the loop; logs already written for earlier records stay.
    if (ec) return file.parent_path().string() + ": " + ec.message();
    std::string text;
    text += "test: " + r.id + "\n";
    text += "target: " + info.target + " (" + info.libc + ")\n";
    text += "assertion: " + r.assertion + "\n";
    text += "verdict: " + std::string(verdict_name(r.verdict)) + "\n";
    if (!r.reason.empty()) text += "reason: " + r.reason + "\n";
    text += "ended: " + how_it_ended(r) + "\n";
    char secs[32];
    snprintf(secs, sizeof secs, "%.3f", r.seconds);
    text += "seconds: " + std::string(secs) + "\n";
    for (const auto& q : r.leaks) text += "leak: message queue " + q + " (removed)\n";
    text += "--- stdout" + std::string(r.out_truncated ? " (cut at the output cap)" : "") + "\n";
    text += r.out;
    // Ends the output with a newline so that the stderr header starts on its own line.
    if (!r.out.empty() && r.out.back() != '\n') text += "\n";
    text += "--- stderr" + std::string(r.err_truncated ? " (cut at the output cap)" : "") + "\n";
    text += r.err;
    if (!r.err.empty() && r.err.back() != '\n') text += "\n";
    std::string why = write_file_atomically(file.string(), text);
    if (!why.empty()) return why;
  }
  return "";
}

}  // namespace posixrt
