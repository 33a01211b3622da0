/*
 * Tests read_file on scratch files made with mkstemp: that it returns the exact bytes, the wording
 * of its error messages, and the boundary of its size limit.
 */
#include "files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace posixrt {
namespace {

std::string scratch_file(const std::string& content) {
  // mkstemp replaces the XXXXXX in place, so name holds the real path that is returned.
  char name[] = "/tmp/posixrt-files-XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
  return name;
}

TEST(ReadFile, ReturnsEveryByteIncludingNulAndNoTrailingNewline) {
  // The length argument keeps the embedded NUL, where the C-string constructor would stop at it.
  std::string content("a\0b\nc", 5);
  std::string path = scratch_file(content);
  auto text = read_file(path);
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, content);
  unlink(path.c_str());
}

TEST(ReadFile, NamesThePathAndTheReason) {
  auto missing = read_file("/nonexistent/posixrt-file");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "/nonexistent/posixrt-file: No such file or directory");
  auto directory = read_file("/tmp");
  ASSERT_FALSE(directory.ok());
  // A directory is expected to fail with the strerror text for EISDIR, whether the failure comes
  // from the open or from the read.
  EXPECT_EQ(directory.error(), "/tmp: Is a directory");
}

TEST(ReadFile, RefusesAFileOverTheLimit) {
  std::string path = scratch_file(std::string(100, 'x'));
  EXPECT_TRUE(read_file(path, 100).ok());
  auto big = read_file(path, 99);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error(), path + ": larger than 99 bytes");
  unlink(path.c_str());
}

}  // namespace
}  // namespace posixrt
