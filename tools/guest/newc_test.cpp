/*
 * Checks that write_newc output reads back unchanged and stays 4-byte aligned. Also checks that
 * read_newc takes archives in the lowercase-hex layout of the guest's cpio, and that it refuses
 * escaping names, unsupported file types and truncated or malformed input.
 */
#include "newc.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

TEST(Newc, WhatIsWrittenReadsBackAndAlignsForTheNextArchive) {
  // Covers a directory, an empty file, data with an embedded NUL, and names and data whose lengths
  // need padding.
  std::vector<NewcEntry> in = {{"run.d", true, 0755, ""},
                               {"run.d/args", false, 0600, "set -- 'a b'\n"},
                               {"work/empty", false, 0644, ""},
                               {"odd", false, 0644, std::string("x\0y", 3)}};
  std::string archive = write_newc(in);
  EXPECT_EQ(archive.size() % 4, 0u);
  auto out = read_newc(archive);
  ASSERT_TRUE(out) << out.error();
  ASSERT_EQ(out->size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ((*out)[i].path, in[i].path);
    EXPECT_EQ((*out)[i].directory, in[i].directory);
    EXPECT_EQ((*out)[i].mode, in[i].mode);
    EXPECT_EQ((*out)[i].data, in[i].data);
  }
}

// The header as the guest's cpio writes it: lower-case digits are accepted,
// "./" is dropped and "." skipped.
std::string entry(const std::string& name, unsigned mode, const std::string& data) {
  // Uses inode 1 for every member and the same 4-byte padding as the writer.
  char header[111];
  std::snprintf(header, sizeof header,
                "070701%08x%08x%08x%08x%08x%08x%08zx%08x%08x%08x%08x%08zx%08x", 1u, mode, 0u, 0u,
                1u, 0u, data.size(), 0u, 0u, 0u, 0u, name.size() + 1, 0u);
  std::string s = std::string(header, 110) + name + '\0';
  s.append((4 - s.size() % 4) % 4, '\0');
  s += data;
  s.append((4 - s.size() % 4) % 4, '\0');
  return s;
}
// The trailer, as a member with mode 0 and no data.
const std::string kTrailer = entry("TRAILER!!!", 0, "");

TEST(Newc, ReadsWhatBusyboxWrites) {
  // "." is skipped, so the four members yield two entries, and "./logs/a.log" loses its "./".
  auto out = read_newc(entry(".", 040755, "") + entry("./logs", 040755, "") +
                       entry("./logs/a.log", 0100644, "text") + kTrailer);
  ASSERT_TRUE(out) << out.error();
  ASSERT_EQ(out->size(), 2u);
  EXPECT_EQ((*out)[1].path, "logs/a.log");
  EXPECT_EQ((*out)[1].data, "text");
}

// The two 110-byte inputs just reach the header length, so they fail on their content (field or
// magic), not on their size.
TEST(Newc, RefusesWhatCouldEscapeOrIsDamaged) {
  struct Case {
    const char* what;
    std::string archive;
  } cases[] = {
      {"absolute name", entry("/etc/passwd", 0100644, "x") + kTrailer},
      {"climbing name", entry("logs/../../x", 0100644, "x") + kTrailer},
      {"symbolic link", entry("link", 0120777, "/etc") + kTrailer},
      {"device", entry("tty", 020644, "") + kTrailer},
      {"no trailer", entry("a", 0100644, "x")},
      {"cut inside the data", entry("a", 0100644, "abcdefgh").substr(0, 120)},
      {"not hexadecimal", "070701zz" + std::string(102, '0')},
      {"bad magic", "070707" + std::string(104, '0')},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    auto out = read_newc(c.archive);
    EXPECT_FALSE(out) << c.what;
  }
  std::string huge = entry("a", 0100644, "x");
  // Offset 54 is the 6-byte magic plus six 8-digit fields, which lands on the seventh field; the
  // oversized value must be refused rather than wrap.
  huge.replace(54, 8, "FFFFFFFF");  // the size field
  EXPECT_FALSE(read_newc(huge + kTrailer));
}

}  // namespace
}  // namespace posixrt
