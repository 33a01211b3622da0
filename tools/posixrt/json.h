// Just enough JSON: writing strings safely, and reading back our own reports.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "error.h"

namespace posixrt {

// A JSON string literal, quotes included. Bytes that are not valid UTF-8
// become U+FFFD so that the document stays valid whatever a program printed.
std::string json_string(const std::string&);

// Replaces invalid UTF-8 with U+FFFD.
std::string valid_utf8(const std::string&);

// For text that valid_utf8 has been through: the code point of the character
// starting at valid[i], with its length in bytes in *len.
unsigned code_point_at(const std::string& valid, std::size_t i, std::size_t* len);

// The longest start of such text that has at most max_bytes bytes and ends
// on a character boundary.
std::string utf8_prefix(const std::string& valid, std::size_t max_bytes);

struct JsonValue {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> array;
  std::map<std::string, JsonValue> object;

  const JsonValue* get(const std::string& key) const;
  std::string text(const std::string& key) const;  // "" unless a string member
  double number_at(const std::string& key) const;  // 0 unless a number member
};

// The document in text. Error: what is wrong and where, "expected ':' at byte 12".
Expected<JsonValue> parse_json(const std::string& text);

}  // namespace posixrt
