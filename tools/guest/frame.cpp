/*
 * Turns a guest's raw console into marker events and a report body. feed splits the bytes into
 * lines, and line sorts each one into a marker, a body line of the open frame, or a foreign line
 * kept for the tail. body then checks the collected base64 against the announced length.
 * decode_base64 and gunzip turn that body back into the guest's bytes, refusing any input that
 * does not fit its format exactly.
 */
#include "frame.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace posixrt {

namespace {

// A line longer than this (a program writing without newlines) is cut, so
// that the console cannot fill memory.
constexpr std::size_t kMaxLine = 64 * 1024;
constexpr std::size_t kTailKept = 60;
// The largest body a begin marker may announce is 1 GiB; a larger number is recorded as a problem
// instead of being used.
constexpr unsigned long long kMaxBody = 1ull << 30;

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// A line counts as a body line only if it is not empty and holds nothing but base64 letters or
// '='. A space, a bracket or a control byte makes it foreign. Where an '=' may stand is left to
// decode_base64.
bool base64_line(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c != '=' && base64_value(c) < 0) return false;
  return true;
}

// Control bytes other than tab, and DEL, become \xNN (ESC gives \x1b), so that the line can be
// printed in an error message. Bytes from 0x80 up pass unchanged.
std::string escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if ((c < 0x20 && c != '\t') || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// The trailing space stops a nonce from matching a longer one that starts with it: N1 does not
// accept a marker of N12.
ConsoleScanner::ConsoleScanner(std::string nonce) : marker_("@@posixrt " + nonce + " ") {}

std::vector<GuestEvent> ConsoleScanner::feed(std::string_view bytes) {
  std::vector<GuestEvent> events;
  for (char c : bytes) {
    // When a line reaches kMaxLine it is cut, and the current byte starts the next line instead of
    // being lost. partial_ lasts between calls, so a marker split across feeds is still seen
    // whole.
    if (c == '\n' || partial_.size() >= kMaxLine) {
      line(std::move(partial_), events);
      partial_.clear();
      if (c == '\n') continue;
    }
    if (c != '\r') partial_ += c;
  }
  return events;
}

void ConsoleScanner::line(std::string text, std::vector<GuestEvent>& events) {
  auto at = text.find(marker_);
  // Only the first panic line is kept, cut to 300 characters starting at "Kernel panic - ", so any
  // timestamp in front of it is dropped.
  if (auto p = text.find("Kernel panic - "); p != std::string::npos && panic_.empty())
    panic_ = escaped(text.substr(p, 300));
  if (at == std::string::npos) {
    if (in_frame_ && base64_line(text)) {
      // A body of n bytes is at most (n + 2) / 3 * 4 base64 characters, which is 16 for n = 10. A
      // line that would pass that limit is refused and not appended.
      if (base64_.size() + text.size() > (announced_ + 2) / 3 * 4)
        problem_ = "the report frame is longer than the " + std::to_string(announced_) +
                   " bytes it announced";
      else
        base64_ += text;
      return;
    }
    if (in_frame_) ++foreign_in_frame_;
    tail_.push_back(escaped(text));
    if (tail_.size() > kTailKept) tail_.pop_front();
    return;
  }
  // The marker may stand anywhere in the line, so text in front of it is ignored. The word after
  // the marker picks the event, and everything after the word's first space is the argument.
  std::string rest = text.substr(at + marker_.size());
  std::string word = rest.substr(0, rest.find(' '));
  std::string argument = word.size() < rest.size() ? rest.substr(word.size() + 1) : "";
  if (word == "started" && !started_) {
    started_ = true;
    events.push_back(GuestEvent::Started);
  } else if (word == "alive") {
    events.push_back(GuestEvent::Alive);
  } else if (word == "ran" && !ran_) {
    ran_ = true;
    events.push_back(GuestEvent::Ran);
  } else if (word == "begin") {
    char* end = nullptr;
    unsigned long long n = std::strtoull(argument.c_str(), &end, 10);
    // strtoull stops at the first non-digit, so '12x' leaves end on 'x' and is refused. A refused
    // begin still opens the frame, so its lines are collected while problem_ decides what body
    // returns.
    if (in_frame_ || ended_)
      problem_ = "the guest began a second report frame";
    else if (argument.empty() || *end != '\0' || n > kMaxBody)
      problem_ = "the report frame announced '" + escaped(argument) + "' bytes";
    announced_ = n;
    in_frame_ = true;
    events.push_back(GuestEvent::Begin);
  } else if (word == "end" && in_frame_) {
    in_frame_ = false;
    ended_ = true;
    events.push_back(GuestEvent::End);
  }
}

Expected<std::string> ConsoleScanner::body() const {
  // Checks run in this order: a frame that never ended, then a problem found while scanning, then
  // decoding, then the decoded size against the announced one.
  if (!ended_) return fail("the guest sent no complete report frame");
  if (!problem_.empty()) return fail(problem_);
  auto bytes = decode_base64(base64_);
  std::string inside = foreign_in_frame_ ? " (" + std::to_string(foreign_in_frame_) +
                                               " foreign lines inside the frame)"
                                         : "";
  if (!bytes) return fail("the report frame is damaged: " + bytes.error() + inside);
  if (bytes->size() != announced_)
    return fail("the report frame is damaged: " + std::to_string(announced_) +
                " bytes announced, " + std::to_string(bytes->size()) + " arrived" + inside);
  return bytes;
}

std::string ConsoleScanner::tail(std::size_t lines) const {
  std::string out;
  std::size_t from = tail_.size() > lines ? tail_.size() - lines : 0;
  for (std::size_t i = from; i < tail_.size(); ++i) out += "  | " + tail_[i] + "\n";
  if (!partial_.empty()) out += "  | " + escaped(partial_) + "\n";
  return out;
}

Expected<std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0)
    return fail("base64 text of " + std::to_string(text.size()) +
                " characters is not a multiple of 4");
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      // '=' is allowed only in the third or fourth place of the last group. Once padding is seen,
      // any later character that is not '=' fails, so 'YW=j' is refused.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++padding;
      } else if (padding || (v[k] = base64_value(c)) < 0) {
        return fail("a character at offset " + std::to_string(i + k) + " is not base64");
      }
    }
    // "YQ==" gives 24 << 18 | 16 << 12 = 0x610000. Its top byte 0x61 is 'a', and the two padding
    // signs drop the other two bytes.
    unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out += static_cast<char>(n >> 16);
    if (padding < 2) out += static_cast<char>((n >> 8) & 0xff);
    if (padding < 1) out += static_cast<char>(n & 0xff);
  }
  return out;
}

Expected<std::string> gunzip(const std::string& data, std::size_t limit) {
  z_stream z{};
  // 16 + MAX_WBITS makes zlib expect a gzip header and check the trailer's CRC and length itself.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return fail("zlib cannot start inflating");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buffer[1 << 16];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    // The limit is checked after each 64 KiB step, so at most one buffer beyond it is held before
    // the call refuses.
    if (out.size() > limit) {
      inflateEnd(&z);
      return fail("the report archive inflates to more than " + std::to_string(limit) + " bytes");
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  bool whole = rc == Z_STREAM_END && z.avail_in == 0;
  std::string why = z.msg ? z.msg : "it ends early";
  inflateEnd(&z);
  // Any bytes after the trailer, even a second gzip member, are refused instead of ignored.
  if (rc == Z_STREAM_END && !whole) return fail("the report archive has bytes after its end");
  if (!whole) return fail("the report archive does not inflate: " + why);
  return out;
}

}  // namespace posixrt
