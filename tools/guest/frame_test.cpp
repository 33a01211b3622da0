/*
 * Tests ConsoleScanner on the console of a whole run built by Console. The console is fed whole,
 * in 7-byte pieces or byte by byte, with foreign output mixed in, or with its frame damaged in one
 * way at a time. decode_base64 and gunzip are tested on edge cases. gzip and base64 here are
 * separate encoders, so each round trip checks the decoders against another implementation.
 */
#include "frame.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace posixrt {
namespace {

// Writes gzip format in one deflate call. The buffer is deflateBound plus 32 bytes, and Z_FINISH
// is expected to finish in that single call.
std::string gzip(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = data.size();
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = out.size();
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Padded base64, 3 bytes per group, with '=' for each byte missing from the last group: "a" gives
// n = 0x610000 and "YQ==".
std::string base64(const std::string& data) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) n |= static_cast<unsigned char>(data[i + 1]) << 8;
    if (i + 2 < data.size()) n |= static_cast<unsigned char>(data[i + 2]);
    out += k[n >> 18];
    out += k[(n >> 12) & 63];
    out += i + 1 < data.size() ? k[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? k[n & 63] : '=';
  }
  return out;
}

// Bytes gzip cannot shrink, so that the frame has many lines.
std::string noise(std::size_t n) {
  std::string s;
  unsigned x = 12345;
  // Each byte is the top 8 bits of the next value of a fixed-seed linear congruential sequence, so
  // every run gets the same bytes.
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  return s;
}

// The console of a whole run as the guest's init writes it, with CR LF line
// ends as the serial line gives them.
struct Console {
  std::string payload = noise(5000) + "the end";
  std::string body = gzip(payload);
  std::vector<std::string> lines;
  Console() {
    // Index 5 is the begin marker, so body lines start at index 6. The cases below rely on these
    // positions.
    lines = {"[    0.1] Booting Linux", "@@posixrt N1 started 4.5",
             "FAIL x/1-1: exit 1",      "@@posixrt N1 alive",
             "@@posixrt N1 ran 9.0",    "@@posixrt N1 begin " + std::to_string(body.size())};
    std::string b64 = base64(body);
    for (std::size_t i = 0; i < b64.size(); i += 76) lines.push_back(b64.substr(i, 76));
    lines.push_back("@@posixrt N1 end");
    lines.push_back("[   10.0] reboot: Power down");
  }
  std::string text() const {
    std::string t;
    for (const auto& l : lines) t += l + "\r\n";
    return t;
  }
};

// Feeds the console in pieces of chunk bytes (all at once by default). Returns the first failure
// of body or gunzip, or else the payload.
Expected<std::string> scan(const std::string& text, std::size_t chunk = 1 << 20) {
  ConsoleScanner s("N1");
  for (std::size_t i = 0; i < text.size(); i += chunk)
    s.feed(std::string_view(text).substr(i, chunk));
  auto body = s.body();
  if (!body) return body;
  return gunzip(*body, 1 << 20);
}

TEST(ConsoleScanner, GivesTheEventsInOrderAndTheExactBody) {
  Console c;
  ConsoleScanner s("N1");
  std::vector<GuestEvent> events;
  // Byte by byte: lines and markers may arrive in any pieces.
  for (char ch : c.text())
    for (GuestEvent e : s.feed(std::string_view(&ch, 1))) events.push_back(e);
  EXPECT_EQ(events, (std::vector<GuestEvent>{GuestEvent::Started, GuestEvent::Alive,
                                             GuestEvent::Ran, GuestEvent::Begin, GuestEvent::End}));
  auto body = s.body();
  ASSERT_TRUE(body) << body.error();
  EXPECT_EQ(*body, c.body);
  // Foreign lines after the frame reach the tail; marker lines never do.
  EXPECT_NE(s.tail().find("reboot: Power down"), std::string::npos);
  EXPECT_EQ(s.tail().find("@@posixrt"), std::string::npos);
  EXPECT_EQ(s.panic(), "");
}

TEST(ConsoleScanner, KeepsThePanicLineThatTheBacktraceScrollsAway) {
  ConsoleScanner s("N1");
  std::string text = "[ 1.7] Kernel panic - not syncing: No working init found.\r\n";
  // 100 lines, more than the 60 the tail keeps, push the panic line out of the tail, while panic()
  // still holds it without its timestamp.
  for (int i = 0; i < 100; ++i) text += "[ 1.8]  show_stack from dump_stack_lvl+0x40/0x4c\r\n";
  s.feed(text);
  EXPECT_EQ(s.panic(), "Kernel panic - not syncing: No working init found.");
  EXPECT_EQ(s.tail().find("Kernel panic"), std::string::npos);
}

TEST(ConsoleScanner, ForeignOutputAroundAndBetweenLinesDoesNotMatter) {
  Console c;
  auto at = [&](const std::string& prefix) {
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      if (c.lines[i].rfind(prefix, 0) == 0) return i;
    return c.lines.size();
  };
  // A forged frame with another nonce before the real one, a kernel message
  // in front of a marker on its line, whole foreign lines inside the frame
  // (one of them all base64 letters but for a space), raw bytes and a
  // partial line that never ends.
  c.lines.insert(c.lines.begin() + 1, "@@posixrt N2 begin 3");
  c.lines.insert(c.lines.begin() + 2, "QUJD");
  c.lines.insert(c.lines.begin() + 3, "@@posixrt N2 end");
  c.lines.insert(c.lines.begin() + 4, std::string("\x1b[2J\x00\xff", 5));
  std::size_t begin = at("@@posixrt N1 begin");
  c.lines.insert(c.lines.begin() + begin + 2, "[    9.5] rcu: INFO: rcu_sched self-detected stall");
  c.lines.insert(c.lines.begin() + begin + 4, "QUJD QUJD");
  std::size_t end = at("@@posixrt N1 end");
  c.lines[end] = "[   9.9] random: crng init done@@posixrt N1 end";
  // 7-byte pieces split markers and body lines across feeds. The text without a newline stays
  // partial and never becomes a line.
  auto out = scan(c.text() + "no newline at all", 7);
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(*out, c.payload);
}

TEST(ConsoleScanner, RefusesEveryDamagedFrame) {
  struct Case {
    const char* what;
    std::function<void(Console&)> damage;
    const char* says;
  };
  auto body_line = [](Console& c) -> std::string& { return c.lines[7]; };
  // The added line and the shorter announcement both fail as "longer". Three bytes fewer lower the
  // allowed (n + 2) / 3 * 4 characters by exactly 4, so the last body line no longer fits. end() -
  // 2 is the end marker, because the power-down line follows it.
  std::vector<Case> cases = {
      {"a kernel message splits a line",
       [&](Console& c) {
         // Index 7 is a full 76-character body line. Its first 40 characters join a foreign line
         // and are skipped, and the other 36 stay a body line. The base64 stays a multiple of 4
         // but decodes to 30 bytes fewer than announced.
         std::string& l = body_line(c);
         c.lines.insert(c.lines.begin() + 8, l.substr(40));
         l = l.substr(0, 40) + "[ 9.1] oops";
       },
       "damaged"},
      {"a line is lost", [&](Console& c) { c.lines.erase(c.lines.begin() + 7); }, "damaged"},
      {"one character changed",
       [&](Console& c) {
         std::string& l = body_line(c);
         // The length stays right, so body passes and only gunzip fails.
         l[10] = l[10] == 'A' ? 'B' : 'A';
       },
       "inflate"},
      {"a base64 line added", [&](Console& c) { c.lines.insert(c.lines.begin() + 8, "QUJD"); },
       "longer"},
      {"no end marker", [&](Console& c) { c.lines.erase(c.lines.end() - 2); }, "no complete"},
      {"no frame at all", [&](Console& c) { c.lines.resize(5); }, "no complete"},
      {"a second frame",
       [&](Console& c) {
         // c.lines[5] is the begin marker. Repeating it after the end is refused, even though the
         // second frame is well formed.
         c.lines.insert(c.lines.end() - 1, c.lines[5]);
         c.lines.insert(c.lines.end() - 1, "@@posixrt N1 end");
       },
       "second"},
      {"a length that is not a number", [&](Console& c) { c.lines[5] = "@@posixrt N1 begin 12x"; },
       "announced"},
      {"a shorter length announced",
       [&](Console& c) { c.lines[5] = "@@posixrt N1 begin " + std::to_string(c.body.size() - 3); },
       "longer"},
  };
  for (const auto& k : cases) {
    Console c;
    k.damage(c);
    auto out = scan(c.text());
    ASSERT_FALSE(out) << k.what;
    // Each case is told apart by a word of its message. "damaged" comes from decoding or size,
    // "inflate" from gunzip, and the other words from the scanner.
    EXPECT_NE(out.error().find(k.says), std::string::npos) << k.what << ": " << out.error();
  }
}

TEST(Base64, DecodesPaddingAndRefusesTheRest) {
  EXPECT_EQ(*decode_base64(""), "");
  EXPECT_EQ(*decode_base64("YQ=="), "a");
  EXPECT_EQ(*decode_base64("YWI="), "ab");
  EXPECT_EQ(*decode_base64("YWJj"), "abc");
  // Each string breaks a different rule: a length that is not a multiple of 4, '=' in the second
  // place, padding before the last group, data after padding, a space, and a newline.
  for (const char* bad : {"YQ=", "Y===", "YQ==YWJj", "YW=j", "YW J", "YWJ\n"})
    EXPECT_FALSE(decode_base64(bad)) << bad;
}

TEST(Gunzip, RefusesTrailingBytesAndTruncation) {
  std::string z = gzip("hello");
  EXPECT_EQ(*gunzip(z, 100), "hello");
  EXPECT_FALSE(gunzip(z + "x", 100));
  // The trailer is missing its last byte.
  EXPECT_FALSE(gunzip(z.substr(0, z.size() - 1), 100));
  // 1000 bytes inflate to one more than the limit allows.
  EXPECT_FALSE(gunzip(gzip(std::string(1000, 'a')), 999));
}

}  // namespace
}  // namespace posixrt
