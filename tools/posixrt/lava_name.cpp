/*
 * Converts test ids to LAVA names and back, one byte at a time. '/' becomes '.', bytes that kept()
 * allows pass through, and every other byte becomes '_' plus two upper-case hex digits. An '_'
 * that would read as the start of such an escape is escaped itself. from_lava_name refuses any
 * escape the encoder would not write, so each name leads back to only one id.
 */
#include "lava_name.h"

namespace posixrt {

namespace {

bool kept(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Only upper-case hex digits count, so "_ab" is never read as an escape; escape() writes upper
// case to match.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// s[i] and s[i + 1] exist and are upper-case hex digits.
bool hex_pair_at(const std::string& s, std::size_t i) {
  return i + 1 < s.size() && hex_value(s[i]) >= 0 && hex_value(s[i + 1]) >= 0;
}

void escape(unsigned char c, std::string& out) {
  static const char digits[] = "0123456789ABCDEF";
  out += '_';
  out += digits[c >> 4];
  out += digits[c & 15];
}

}  // namespace

std::string to_lava_name(const std::string& id) {
  std::string out;
  for (std::size_t i = 0; i < id.size(); ++i) {
    auto c = static_cast<unsigned char>(id[i]);
    // '/' is tested before kept() because it becomes '.'; a literal '.' in the id is not kept, so
    // it is escaped as _2E and cannot be mistaken for a '/'.
    if (c == '/') {
      out += '.';
    } else if (c == '_' && hex_pair_at(id, i + 1)) {
      // What follows an '_' in the name is what follows it in the id: kept
      // bytes are themselves, the others start with '.' or '_'.
      escape(c, out);
    } else if (kept(c)) {
      out += static_cast<char>(c);
    } else {
      escape(c, out);
    }
  }
  return out;
}

Expected<std::string> from_lava_name(const std::string& name) {
  auto bad = [&](const std::string& why) -> Error {
    return fail("LAVA test case '" + name + "' is not a posixrt test's name: " + why);
  };
  if (name.empty()) return bad("it is empty");
  std::string id;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '.') {
      id += '/';
    } else if (c == '_' && hex_pair_at(name, i + 1)) {
      // Example: "_2E" gives 2 * 16 + 14 = 46, which is '.'; i then skips the two digits it
      // consumed.
      auto byte = static_cast<unsigned char>(hex_value(name[i + 1]) * 16 + hex_value(name[i + 2]));
      // An escaped '_' is legitimate only when two hex digits follow it, as in "_5FAB"; "_5F" on
      // its own would decode to a byte the encoder writes plainly, so it is refused.
      bool escaped_underscore = byte == '_' && hex_pair_at(name, i + 3);
      if ((kept(byte) || byte == '/') && !escaped_underscore)
        return bad("'" + name.substr(i, 3) + "' escapes a byte that is written as itself");
      id += static_cast<char>(byte);
      i += 2;
    } else if (kept(static_cast<unsigned char>(c))) {
      id += c;
    } else {
      return bad("'" + std::string(1, c) + "' is outside letters, digits, '-', '_' and '.'");
    }
  }
  return id;
}

}  // namespace posixrt
