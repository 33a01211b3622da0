/*
 * Lists the libraries an ELF file asks the dynamic loader for, read straight from its bytes, and
 * judges that list against the one allowed C library. needed_libraries_of first validates the
 * identification bytes and the header. It then walks the program headers to find the loaded
 * segments and the dynamic segment, and collects the DT_NEEDED offsets and the DT_STRTAB address.
 * That address is mapped to a file offset through a loaded segment, and each terminated name is
 * copied. Every read goes through Reader, with a has() range check before each run of get() calls;
 * needed_libraries reads the file first, and check_link only compares names.
 */
#include "elf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files.h"

namespace posixrt::check {
namespace {

// Program header types and dynamic tags of the ELF format, as the code below compares them.
constexpr std::uint32_t pt_load = 1, pt_dynamic = 2;
constexpr std::uint64_t dt_null = 0, dt_needed = 1, dt_strtab = 5;

// Reads fields at checked offsets of the file's bytes, in the file's byte
// order (big-endian targets such as s390x have their programs checked too).
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  void set_big_endian(bool big) { big_ = big; }
  // Compares size against size() - offset rather than computing offset + size, so a huge offset or
  // size taken from a damaged file cannot wrap around; offset is checked first, so the subtraction
  // cannot underflow.
  bool has(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  // Assembles size bytes into a value, most significant first: for bytes 01 02, little-endian
  // reads index 1 then 0 and gives 0x0201, while big-endian gives 0x0102. The caller must have
  // checked the range with has().
  std::uint64_t get(std::uint64_t offset, int size) const {
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) {
      int at = big_ ? i : size - 1 - i;
      v = (v << 8) | static_cast<unsigned char>(bytes_[offset + at]);
    }
    return v;
  }

 private:
  // Held by reference, so a Reader must not outlive the string it was built on.
  const std::string& bytes_;
  bool big_ = false;
};

// A PT_LOAD segment's load address, file offset and size in the file, kept only to translate the
// string table's address into a file offset.
struct Segment {
  std::uint64_t vaddr, offset, filesz;
};

}  // namespace

Expected<std::vector<std::string>> needed_libraries_of(const std::string& bytes) {
  Reader r(bytes);
  if (!r.has(0, 16) || std::memcmp(bytes.data(),
                                   "\x7f"
                                   "ELF",
                                   4) != 0)
    return fail("not an ELF file");
  int elf_class = static_cast<unsigned char>(bytes[4]);
  if (elf_class != 1 && elf_class != 2)
    return fail("unknown ELF class " + std::to_string(elf_class));
  int encoding = static_cast<unsigned char>(bytes[5]);
  if (encoding != 1 && encoding != 2)
    return fail("unknown ELF byte order " + std::to_string(encoding));
  r.set_big_endian(encoding == 2);
  bool wide = elf_class == 2;
  // The width of an address-sized field, used for the header's program header offset, the program
  // header fields and each half of a dynamic entry.
  int word = wide ? 8 : 4;
  std::uint64_t header_size = wide ? 64 : 52;
  if (!r.has(0, header_size)) return fail("truncated ELF header");
  std::uint64_t phoff = r.get(wide ? 32 : 28, word);
  std::uint64_t phentsize = r.get(wide ? 54 : 42, 2);
  std::uint64_t phnum = r.get(wide ? 56 : 44, 2);
  // The entry size must cover every field read below. Both counts are 16-bit, so their product
  // cannot overflow, and the whole table's range is checked once here.
  if (phentsize < (wide ? 56u : 32u) || !r.has(phoff, phentsize * phnum))
    return fail("program headers out of the file");

  std::vector<Segment> loads;
  bool have_dynamic = false;
  std::uint64_t dyn_offset = 0, dyn_size = 0;
  // When several PT_DYNAMIC headers appear, the last one is the one kept.
  for (std::uint64_t i = 0; i < phnum; ++i) {
    std::uint64_t h = phoff + i * phentsize;
    std::uint32_t type = static_cast<std::uint32_t>(r.get(h, 4));
    // 64-bit: type, flags, offset, vaddr, paddr, filesz; 32-bit: type, offset, vaddr, paddr, filesz
    std::uint64_t offset = wide ? r.get(h + 8, 8) : r.get(h + 4, 4);
    std::uint64_t vaddr = wide ? r.get(h + 16, 8) : r.get(h + 8, 4);
    std::uint64_t filesz = wide ? r.get(h + 32, 8) : r.get(h + 16, 4);
    if (type == pt_load) loads.push_back({vaddr, offset, filesz});
    if (type == pt_dynamic) {
      have_dynamic = true;
      dyn_offset = offset;
      dyn_size = filesz;
    }
  }
  std::vector<std::string> needed;
  // A file without a dynamic segment is taken as statically linked and needs nothing.
  if (!have_dynamic) return needed;
  if (!r.has(dyn_offset, dyn_size)) return fail("dynamic section out of the file");

  std::vector<std::uint64_t> name_offsets;
  std::uint64_t strtab = 0;
  bool have_strtab = false;
  // Each dynamic entry is a tag and a value, each one word wide. A partial entry at the end is
  // never read, and DT_NULL ends the walk early.
  for (std::uint64_t at = dyn_offset; at + 2 * word <= dyn_offset + dyn_size; at += 2 * word) {
    std::uint64_t tag = r.get(at, word);
    std::uint64_t value = r.get(at + word, word);
    if (tag == dt_null) break;
    if (tag == dt_needed) {
      // Refusing once the cap is reached bounds how many offsets a damaged file can make this loop
      // keep.
      if (name_offsets.size() == kMaxNeeded)
        return fail("more than " + std::to_string(kMaxNeeded) + " needed libraries");
      name_offsets.push_back(value);
    }
    if (tag == dt_strtab) {
      strtab = value;
      have_strtab = true;
    }
  }
  // With no DT_NEEDED entry there is nothing to look up, so a missing string table is only an
  // error when names exist.
  if (name_offsets.empty()) return needed;
  if (!have_strtab) return fail("dynamic section without a string table");
  // The string table is given by its address once loaded; find it in the file.
  bool mapped = false;
  std::uint64_t strtab_offset = 0;
  for (const auto& s : loads) {
    // Example from the tests: a segment at address 0x10000 and offset 0, holding the table at
    // address 0x10000 + 116, gives file offset 116.
    if (strtab >= s.vaddr && strtab < s.vaddr + s.filesz) {
      strtab_offset = strtab - s.vaddr + s.offset;
      mapped = true;
      break;
    }
  }
  if (!mapped) return fail("string table outside every loaded segment");
  for (std::uint64_t name : name_offsets) {
    std::uint64_t at = strtab_offset + name;
    if (!r.has(at, 1)) return fail("library name out of the file");
    // Looks no further than the longest name allowed.
    std::uint64_t room = std::min<std::uint64_t>(bytes.size() - at, kMaxNameBytes + 1);
    const void* end = std::memchr(bytes.data() + at, '\0', room);
    if (!end && room > kMaxNameBytes)
      return fail("a library name longer than " + std::to_string(kMaxNameBytes) + " bytes");
    if (!end) return fail("unterminated library name");
    needed.emplace_back(bytes.data() + at, static_cast<const char*>(end));
  }
  return needed;
}

Expected<std::vector<std::string>> needed_libraries(const std::string& path) {
  auto bytes = read_file(path);
  if (!bytes) return fail("cannot be read");
  return needed_libraries_of(*bytes);
}

Status check_link(const std::vector<std::string>& needed, const std::string& libc_soname) {
  // Passes only when the list is the C library's name once and nothing else; an extra, missing or
  // different name fails.
  if (needed.size() == 1 && needed[0] == libc_soname) return {};
  std::string list;
  // Builds the comma-separated list for the message, in the order the file gives.
  for (const auto& n : needed) list += (list.empty() ? "" : ", ") + n;
  if (needed.empty()) return fail("needs no library at all, " + libc_soname + " expected");
  return fail("needs [" + list + "], only " + libc_soname + " is allowed");
}

}  // namespace posixrt::check
