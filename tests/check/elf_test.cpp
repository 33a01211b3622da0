/*
 * Tests the ELF reader on images built in memory and on two programs of the build machine.
 * ElfImage lays out a header, a load header, an optional dynamic header, a string table and a
 * dynamic section, in either class and either byte order. The tests read such images back, cut
 * them short, or push them past the reader's caps. The check_link cases cover a list that is
 * accepted, one with an extra name, one with a wrong name and an empty one.
 */
#include "elf.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace posixrt::check;

namespace {

// A minimal ELF image: one loaded segment holding the string table at a load
// address other than its file offset, and a dynamic section.
class ElfImage {
 public:
  // In the 32-bit class the header takes 52 bytes, the two program headers of 32 bytes start at
  // 52, the string table sits at 116 and the dynamic section follows it; the 64-bit class uses
  // sizes 64 and 56 instead. When dynamic is false, only the load header is counted, which gives a
  // static file.
  ElfImage(bool wide, std::vector<std::string> needed, bool dynamic = true, bool big = false)
      : wide_(wide), big_(big) {
    // Starts with a NUL so that offset 0 is the empty name and the first library sits at offset 1.
    std::string strtab(1, '\0');
    std::vector<std::uint64_t> offsets;
    for (const auto& n : needed) {
      offsets.push_back(strtab.size());
      strtab += n + '\0';
    }
    std::size_t header = wide ? 64 : 52, phent = wide ? 56 : 32;
    std::size_t phoff = header, strtab_at = phoff + 2 * phent;
    std::size_t dyn_at = strtab_at + strtab.size();
    std::size_t word = wide ? 8 : 4;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> dyn;
    for (auto o : offsets) dyn.push_back({1, o});  // DT_NEEDED
    // The table is given by its load address, so the reader has to map it back through the load
    // segment to find it.
    dyn.push_back({5, load_address + strtab_at});  // DT_STRTAB
    dyn.push_back({0, 0});
    std::size_t dyn_size = dyn.size() * 2 * word;
    // The image is zero-filled, so every field not set below reads as 0.
    bytes_.assign(dyn_at + dyn_size, '\0');

    bytes_.replace(0, 4,
                   "\x7f"
                   "ELF");
    bytes_[4] = wide ? 2 : 1;
    bytes_[5] = big ? 2 : 1;
    bytes_[6] = 1;
    put(wide ? 32 : 28, phoff, word);
    put(wide ? 54 : 42, phent, 2);
    // A count of 2 includes the dynamic header written after the load header; a count of 1 hides
    // it, although its bytes are still written.
    put(wide ? 56 : 44, dynamic ? 2 : 1, 2);
    // The load segment spans the whole image from offset 0 at load_address, so any address in it
    // maps back to the offset address - load_address.
    segment(phoff, 1, 0, load_address, bytes_.size());
    segment(phoff + phent, 2, dyn_at, load_address + dyn_at, dyn_size);
    bytes_.replace(strtab_at, strtab.size(), strtab);
    for (std::size_t i = 0; i < dyn.size(); ++i) {
      put(dyn_at + i * 2 * word, dyn[i].first, word);
      put(dyn_at + i * 2 * word + word, dyn[i].second, word);
    }
  }
  const std::string& bytes() const { return bytes_; }
  std::string& bytes() { return bytes_; }

 private:
  // Differs from every file offset in the image, so using the address as an offset would read the
  // wrong bytes.
  static constexpr std::uint64_t load_address = 0x10000;
  // Writes size bytes of v, least significant first, reversed for big-endian: 0x0102 with size 2
  // gives 02 01 little-endian and 01 02 big-endian.
  void put(std::size_t at, std::uint64_t v, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      std::size_t to = big_ ? at + size - 1 - i : at + i;
      bytes_[to] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
  }
  // Sets only the type, offset, address and file size of a program header, at the positions the
  // reader uses for each class.
  void segment(std::size_t at, std::uint32_t type, std::uint64_t offset, std::uint64_t vaddr,
               std::uint64_t size) {
    put(at, type, 4);
    if (wide_) {
      put(at + 8, offset, 8);
      put(at + 16, vaddr, 8);
      put(at + 32, size, 8);
    } else {
      put(at + 4, offset, 4);
      put(at + 8, vaddr, 4);
      put(at + 16, size, 4);
    }
  }
  bool wide_;
  bool big_;
  std::string bytes_;
};

}  // namespace

TEST(Elf, ReadsNeededEntriesOfBothClassesInBothByteOrders) {
  for (bool big : {false, true}) {
    for (bool wide : {false, true}) {
      ElfImage image(wide, {"libc.so", "libgcc_s.so.1"}, /*dynamic=*/true, big);
      auto needed = needed_libraries_of(image.bytes());
      ASSERT_TRUE(needed) << needed.error();
      EXPECT_EQ(*needed, (std::vector<std::string>{"libc.so", "libgcc_s.so.1"}))
          << (wide ? "64" : "32") << (big ? "-bit big-endian" : "-bit little-endian");
    }
  }
}

TEST(Elf, StaticFileNeedsNothing) {
  ElfImage image(false, {"libc.so"}, /*dynamic=*/false);
  auto needed = needed_libraries_of(image.bytes());
  ASSERT_TRUE(needed) << needed.error();
  EXPECT_TRUE(needed->empty());
}

TEST(Elf, RefusesWhatIsNotAnElfFileItCanRead) {
  // Each byte string passes every check before the one whose message it expects. The last one, for
  // example, has a valid 64-bit identification but only 16 bytes, short of the 64-byte header.
  struct {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"#!/bin/sh\necho hello\n", "not an ELF file"},
      {std::string("\x7f"
                   "ELF\x03\x01",
                   6) +
           std::string(60, '\0'),
       "unknown ELF class 3"},
      {std::string("\x7f"
                   "ELF\x01\x03",
                   6) +
           std::string(60, '\0'),
       "unknown ELF byte order 3"},
      {std::string("\x7f"
                   "ELF\x02\x01",
                   6) +
           std::string(10, '\0'),
       "truncated ELF header"},
  };
  for (const auto& c : cases) {
    auto needed = needed_libraries_of(c.bytes);
    ASSERT_FALSE(needed);
    EXPECT_EQ(needed.error(), c.error);
  }
  ElfImage cut(true, {"libc.so.6"});
  // Dropping 8 bytes removes the value word of the 64-bit DT_NULL entry, so the dynamic segment's
  // stated size runs past the end of the file.
  cut.bytes().resize(cut.bytes().size() - 8);
  auto needed = needed_libraries_of(cut.bytes());
  ASSERT_FALSE(needed);
  EXPECT_EQ(needed.error(), "dynamic section out of the file");
}

TEST(Elf, BoundsWhatADamagedFileCanMakeItKeep) {
  // Past the bounds a file is refused before its names are copied.
  ElfImage many(true, std::vector<std::string>(kMaxNeeded + 1, "libc.so"));
  auto needed = needed_libraries_of(many.bytes());
  ASSERT_FALSE(needed);
  EXPECT_EQ(needed.error(), "more than 256 needed libraries");
  // A name of exactly kMaxNameBytes bytes is accepted; one byte more is refused by the length
  // check, not reported as unterminated.
  ElfImage longest(false, {std::string(kMaxNameBytes, 'l')});
  needed = needed_libraries_of(longest.bytes());
  ASSERT_TRUE(needed) << needed.error();
  ElfImage too_long(false, {std::string(kMaxNameBytes + 1, 'l')});
  needed = needed_libraries_of(too_long.bytes());
  ASSERT_FALSE(needed);
  EXPECT_EQ(needed.error(), "a library name longer than 4096 bytes");
}

TEST(Elf, LinkRuleAcceptsTheCLibraryAlone) {
  struct {
    std::vector<std::string> needed;
    const char* libc;
    const char* problem;
  } cases[] = {
      {{"libc.so.6"}, "libc.so.6", ""},
      {{"libc.so"}, "libc.so", ""},
      {{"libc.so"}, "libc.so.6", "needs [libc.so], only libc.so.6 is allowed"},
      {{"libstdc++.so.6", "libc.so.6"},
       "libc.so.6",
       "needs [libstdc++.so.6, libc.so.6], only libc.so.6 is allowed"},
      {{"libc.so", "libgcc_s.so.1"},
       "libc.so",
       "needs [libc.so, libgcc_s.so.1], only libc.so is allowed"},
      {{}, "libc.so", "needs no library at all, libc.so expected"},
  };
  for (const auto& c : cases) {
    posixrt::Status linked = check_link(c.needed, c.libc);
    // An empty problem string marks a case that must pass, and its error must then be empty too.
    EXPECT_EQ(linked.ok(), *c.problem == '\0');
    EXPECT_EQ(linked.error(), c.problem);
  }
}

// Two real programs of this machine: one linked against the C library alone
// passes, one that also needs the maths library is refused.
TEST(Elf, RealProgramsOfThisMachine) {
  // FIXTURE_LIBC_ONLY and FIXTURE_EXTRA_LIB are program paths supplied as macros when the test is
  // compiled.
  auto plain = needed_libraries(FIXTURE_LIBC_ONLY);
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ(*plain, std::vector<std::string>{"libc.so.6"});
  EXPECT_TRUE(check_link(*plain, "libc.so.6"));

  auto extra = needed_libraries(FIXTURE_EXTRA_LIB);
  ASSERT_TRUE(extra) << extra.error();
  // Only the presence of libm.so.6 is required here; the rest of that list is not compared.
  EXPECT_NE(std::find(extra->begin(), extra->end(), "libm.so.6"), extra->end());
  EXPECT_FALSE(check_link(*extra, "libc.so.6"));

  // A path that cannot be read fails with a message that does not name the path.
  auto missing = needed_libraries("/nonexistent/program");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "cannot be read");
}
