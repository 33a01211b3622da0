/*
 * Builds the initramfs for one run. run_archive collects the caller's files, every parent
 * directory they need and a run.d/args script into one newc archive. shell_words and quoted turn
 * argv into single-quoted words that the script replays with `set --`, and make_nonce supplies the
 * word it carries. write_initrd then writes the guest image, zero padding and that archive to a
 * single file.
 */
#include "initrd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "files.h"

namespace posixrt {

namespace {

// Upper bound passed to read_file for the guest image, 1 GiB.
constexpr std::size_t kMaxImage = 1u << 30;

// Each embedded single quote becomes '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string shell_words(const std::vector<std::string>& argv) {
  std::string out;
  // An empty argument still becomes '' and keeps its place; an empty argv gives "".
  for (const auto& a : argv) out += (out.empty() ? "" : " ") + quoted(a);
  return out;
}

std::string make_nonce() {
  std::random_device random;
  char buf[40];
  // Three 32-bit draws of eight hex digits each make a 24-character word, which fits in the
  // 40-byte buffer.
  std::snprintf(buf, sizeof buf, "%08x%08x%08x", random(), random(), random());
  return buf;
}

std::string run_archive(const std::vector<std::string>& argv, const std::string& cwd,
                        const std::vector<NewcEntry>& files, const std::string& nonce) {
  std::vector<NewcEntry> entries;
  // Seeding run.d means add_parents never writes a directory entry for it.
  std::set<std::string> dirs = {"run.d"};
  // Walks the path's slashes from left to right, so "a/b/c" adds "a" and then "a/b", each ahead of
  // its children; the set keeps a directory from being written twice.
  auto add_parents = [&](const std::string& path) {
    for (auto slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      std::string dir = path.substr(0, slash);
      if (dirs.insert(dir).second) entries.push_back({dir, true, 0755, ""});
    }
  };
  std::string relative = cwd;
  while (!relative.empty() && relative[0] == '/') relative.erase(0, 1);
  // "/work/x" becomes "work/x/", which adds "work" and "work/x" even when no file lies there; "/"
  // adds nothing.
  if (!relative.empty()) add_parents(relative + "/");
  for (const auto& f : files) {
    add_parents(f.path);
    entries.push_back(f);
  }
  std::string args =
      "nonce=" + nonce + "\ncwd=" + quoted(cwd) + "\nset -- " + shell_words(argv) + "\n";
  entries.push_back({"run.d/args", false, 0600, args});
  return write_newc(entries);
}

Status write_initrd(const std::string& path, const std::string& image, const std::string& archive) {
  auto base = read_file(image, kMaxImage);
  if (!base) return fail("guest image " + base.error());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(path + ": " + std::strerror(errno));
  // The kernel finds an uncompressed archive after the image only at a
  // multiple of 4; it skips the zeros before it.
  std::string pad((4 - base->size() % 4) % 4, '\0');
  bool ok = std::fwrite(base->data(), 1, base->size(), f) == base->size() &&
            std::fwrite(pad.data(), 1, pad.size(), f) == pad.size() &&
            std::fwrite(archive.data(), 1, archive.size(), f) == archive.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return fail(path + ": cannot be written");
  return {};
}

}  // namespace posixrt
