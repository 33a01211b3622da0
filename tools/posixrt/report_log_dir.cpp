/*
 * Writes one plain-text log per record under a directory, each file through write_file_atomically.
 * Writing stops at the first directory or file that fails, and logs already written stay in place.
 */
#include "report_log_dir.h"

#include <cstdio>
#include <filesystem>

#include "atomic_file.h"

namespace posixrt {

Status write_log_dir(const std::string& dir, const RunInfo& info,
                     const std::vector<Record>& records) {
  std::error_code ec;
  for (const auto& r : records) {
    // The '/' in the id makes the interface a subdirectory: run 2 of sigaction/1-1 goes to
    // DIR/sigaction/1-1.run2.log, while run 1 gets no run suffix.
    std::filesystem::path file = std::filesystem::path(dir) /
                                 (r.id + (r.run > 1 ? ".run" + std::to_string(r.run) : "") + ".log");
    // Called for every record; a directory that already exists is not an error.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fail(file.parent_path().string() + ": " + ec.message());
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
    // The header line says when the output was cut at the cap.
    text += "--- stdout" + std::string(r.out_truncated ? " (cut at the output cap)" : "") + "\n";
    text += r.out;
    // A newline is added only when the output lacks one, so the stderr marker always starts its
    // own line.
    if (!r.out.empty() && r.out.back() != '\n') text += "\n";
    text += "--- stderr" + std::string(r.err_truncated ? " (cut at the output cap)" : "") + "\n";
    text += r.err;
    if (!r.err.empty() && r.err.back() != '\n') text += "\n";
    if (Status written = write_file_atomically(file.string(), text); !written) return written;
  }
  return {};
}

}  // namespace posixrt
