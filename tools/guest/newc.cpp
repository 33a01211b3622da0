/*
 * Writes and reads the newc ("070701") cpio layout. write_newc numbers its entries with inodes
 * from 1 and lets append_entry emit, for each one, a 110-byte header, the NUL-terminated name and
 * the data, each padded to 4 bytes from the archive's start; a trailer entry follows. read_newc
 * walks the same layout and parses the 13 header fields with hex_field. It checks every offset
 * against the archive size before using it and stops at the trailer. It keeps only directories and
 * regular files whose names pass safe_name.
 */
#include "newc.h"

#include <sys/stat.h>

#include <cstdio>

namespace posixrt {

namespace {

constexpr std::size_t kHeaderSize = 110;  // "070701" and 13 fields of 8 hex digits
constexpr const char* kTrailer = "TRAILER!!!";

void pad4(std::string& s) { s.append((4 - s.size() % 4) % 4, '\0'); }

void append_entry(std::string& out, const std::string& name, unsigned mode, const std::string& data,
                  unsigned ino) {
  char header[kHeaderSize + 1];
  // Fields in newc order: ino, mode, uid, gid, nlink, mtime, filesize, devmajor, devminor,
  // rdevmajor, rdevminor, namesize (counting the NUL), check.
  std::snprintf(header, sizeof header,
                "070701%08X%08X%08X%08X%08X%08X%08zX%08X%08X%08X%08X%08zX%08X", ino, mode, 0u, 0u,
                1u, 0u, data.size(), 0u, 0u, 0u, 0u, name.size() + 1, 0u);
  // snprintf also writes a NUL, which is why the buffer has 111 bytes; only the 110 header bytes
  // are kept.
  out.append(header, kHeaderSize);
  out += name;
  out += '\0';
  pad4(out);
  out += data;
  pad4(out);
}

bool safe_name(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  std::size_t start = 0;
  // The `<=` lets a trailing slash produce one empty last part, so "a/" fails just as "a//b",
  // "./a" and "a/../b" do.
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

// Reads exactly eight digits in either case; read_newc has already checked that a full header lies
// at `at`.
bool hex_field(const std::string& s, std::size_t at, unsigned long* out) {
  *out = 0;
  for (std::size_t i = at; i < at + 8; ++i) {
    char c = s[i];
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                   : -1;
    if (v < 0) return false;
    *out = *out * 16 + static_cast<unsigned long>(v);
  }
  return true;
}

std::size_t round4(std::size_t n) { return (n + 3) / 4 * 4; }

}  // namespace

std::string write_newc(const std::vector<NewcEntry>& entries) {
  std::string out;
  unsigned ino = 1;
  for (const auto& e : entries) {
    unsigned type = e.directory ? S_IFDIR : S_IFREG;
    // Only the permission bits of mode are kept, joined with the type. A directory's data is
    // dropped.
    append_entry(out, e.path, type | (e.mode & 07777), e.directory ? std::string() : e.data, ino++);
  }
  append_entry(out, kTrailer, 0, "", 0);
  return out;
}

Expected<std::vector<NewcEntry>> read_newc(const std::string& archive) {
  std::vector<NewcEntry> entries;
  std::size_t at = 0;
  for (;;) {
    std::string where = "archive offset " + std::to_string(at);
    // `at` never exceeds the size here, because the check after each entry ensures it, so the
    // subtraction cannot wrap; an empty archive fails at once.
    if (archive.size() - at < kHeaderSize || archive.compare(at, 6, "070701") != 0)
      return fail(where + ": not a newc cpio header");
    unsigned long field[13];
    for (int i = 0; i < 13; ++i)
      if (!hex_field(archive, at + 6 + 8 * i, &field[i]))
        return fail(where + ": a header field is not hexadecimal");
    unsigned long mode = field[1], size = field[6], name_size = field[11];
    std::size_t name_at = at + kHeaderSize;
    // name_size counts the NUL, so zero would leave no terminator to check.
    if (name_size == 0 || name_size > archive.size() - name_at)
      return fail(where + ": the name runs past the end");
    std::string name = archive.substr(name_at, name_size - 1);
    if (archive[name_at + name_size - 1] != '\0' || name.find('\0') != std::string::npos)
      return fail(where + ": the name is not terminated");
    // Padding is measured from the archive's start: a name of 6 bytes at 110 ends at 116, already
    // a multiple of 4.
    std::size_t data_at = round4(name_at + name_size);
    // Comparing against the remaining length, rather than adding, keeps a size field of FFFFFFFF
    // from wrapping past the check.
    if (data_at > archive.size() || size > archive.size() - data_at)
      return fail(where + ": '" + name + "' runs past the end");
    // Anything after the trailer is ignored.
    if (name == kTrailer) return entries;
    at = round4(data_at + size);
    if (at > archive.size()) return fail(where + ": '" + name + "' runs past the end");
    if (name.rfind("./", 0) == 0) name.erase(0, 2);
    if (name == "." || name.empty()) continue;
    if (!safe_name(name))
      return fail(where + ": '" + name + "' is not a relative path inside the archive");
    NewcEntry e;
    e.path = name;
    e.mode = mode & 07777;
    // Symbolic links, devices and any other type are refused.
    if (S_ISDIR(mode)) {
      e.directory = true;
    } else if (S_ISREG(mode)) {
      e.data = archive.substr(data_at, size);
    } else {
      return fail(where + ": '" + name + "' is neither a file nor a directory");
    }
    entries.push_back(std::move(e));
  }
}

}  // namespace posixrt
