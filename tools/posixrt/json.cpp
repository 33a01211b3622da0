/*
 * Reads and writes the JSON of reports, and repairs and measures UTF-8 for display. valid_utf8 is
 * the one rule for bad bytes: json_string writes through it and the parser passes strings through
 * it, so text read back matches text written. Parser is recursive descent with one cursor i; each
 * method moves i past what it accepts and returns false on the first problem, whose offset bad
 * keeps.
 */
#include "json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace posixrt {

std::string valid_utf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    // The lead byte gives the length: 110xxxxx is two bytes, 1110xxxx three, 11110xxx four. A
    // continuation byte, or 0xf8 and above, gives 0, which is always replaced.
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    bool ok = len > 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k)
      ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 2;
    if (ok && len > 1) {
      // Reject overlong forms and surrogates.
      unsigned cp = c & (0x7f >> len);
      for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
      static const unsigned min_for[] = {0, 0, 0x80, 0x800, 0x10000};
      // "\xc0\x80" decodes to 0, below 0x80, so it is overlong. The lead byte becomes U+FFFD, and
      // since only one byte is skipped, the lone 0x80 then becomes a second U+FFFD.
      ok = cp >= min_for[len] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
    }
    if (ok) {
      out.append(s, i, len);
      i += len;
    } else {
      out += "\xef\xbf\xbd";
      ++i;
    }
  }
  return out;
}

namespace {

bool is_valid_utf8(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return valid_utf8(s) == s;
  return true;
}

}  // namespace

unsigned code_point_at(const std::string& valid, std::size_t i, std::size_t* len) {
  unsigned char c = valid[i];
  *len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
  if (i + *len > valid.size()) *len = valid.size() - i;  // not valid after all; keep going
  if (*len == 1) return c;
  unsigned cp = c & (0x7f >> *len);
  for (std::size_t k = 1; k < *len; ++k) cp = (cp << 6) | (valid[i + k] & 0x3f);
  return cp;
}

std::string utf8_prefix(const std::string& valid, std::size_t max_bytes) {
  if (valid.size() <= max_bytes) return valid;
  std::size_t end = max_bytes;
  // Back off the continuation bytes of a character cut in two.
  while (end > 0 && (static_cast<unsigned char>(valid[end]) >> 6) == 2) --end;
  return valid.substr(0, end);
}

std::string json_string(const std::string& raw) {
  std::string s = valid_utf8(raw);
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

const JsonValue* JsonValue::get(const std::string& key) const {
  // Returns null for a missing key or a non-object value. text and number_at build on this, so a
  // missing member and one of the wrong kind both read as "" or 0.
  if (kind != Object) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &it->second;
}

std::string JsonValue::text(const std::string& key) const {
  const JsonValue* v = get(key);
  return v && v->kind == String ? v->string : std::string();
}

double JsonValue::number_at(const std::string& key) const {
  const JsonValue* v = get(key);
  return v && v->kind == Number ? v->number : 0;
}

namespace {

// Values in one document: well above any report of ours, and a bound on the
// memory a hostile file can ask for (a value takes some 130 bytes).
constexpr std::size_t kMaxValues = 1000000;

struct Parser {
  explicit Parser(const std::string& text) : s(text) {}
  const std::string& s;
  std::size_t i = 0;
  std::string error;
  std::size_t values = 0;

  void space() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i;
  }
  // Keeps only the first message, with the cursor offset at that time: "{" fails with "expected a
  // member name at byte 1", the end of the text.
  bool bad(const std::string& why) {
    if (error.empty()) error = why + " at byte " + std::to_string(i);
    return false;
  }
  bool literal(const char* word) {
    std::string w = word;
    if (s.compare(i, w.size(), w) != 0) return bad("unexpected text");
    i += w.size();
    return true;
  }
  void put_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xe0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }
  bool hex4(unsigned* cp) {
    // Moves past the four digits only if all are hex, so a failure reports the offset where the
    // digits begin.
    if (i + 4 > s.size()) return bad("short \\u escape");
    *cp = 0;
    for (int k = 0; k < 4; ++k) {
      char h = s[i + k];
      int digit = h >= '0' && h <= '9'   ? h - '0'
                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                  : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                         : -1;
      if (digit < 0) return bad("bad \\u escape");
      *cp = *cp * 16 + static_cast<unsigned>(digit);
    }
    i += 4;
    return true;
  }
  bool string(std::string& out) {
    ++i;  // opening quote
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      // Raw bytes below 0x20 are refused, since JSON requires them escaped; DEL and bytes of 0x80
      // and above pass through here.
      if (static_cast<unsigned char>(c) < 0x20) return bad("control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash at the very end leaves the loop and is reported as an unterminated string.
      if (i >= s.size()) break;
      char e = s[i++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned cp = 0;
          if (!hex4(&cp)) return false;
          if (cp >= 0xd800 && cp < 0xdc00 && s.compare(i, 2, "\\u") == 0) {
            // A pair only if the next escape is its low half; else it stands alone.
            std::size_t at = i;
            i += 2;
            unsigned low = 0;
            if (!hex4(&low)) return false;
            if (low >= 0xdc00 && low < 0xe000)
              cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
            else
              i = at;
          }
          // A lone half of a pair is no character: it reads as U+FFFD.
          put_utf8(out, cp >= 0xd800 && cp < 0xe000 ? 0xfffd : cp);
          break;
        }
        default:
          return bad("bad escape");
      }
    }
    if (i >= s.size()) return bad("unterminated string");
    ++i;
    // Raw bytes that are not UTF-8 read as U+FFFD, as the writer writes them.
    if (!is_valid_utf8(out)) out = valid_utf8(out);
    return true;
  }
  bool value(JsonValue& v, int depth) {
    // The depth limit bounds recursion, so deep nesting gives an error instead of exhausting the
    // stack. values counts every value, containers included.
    if (depth > 64) return bad("nested too deeply");
    if (++values > kMaxValues) return bad("more than " + std::to_string(kMaxValues) + " values");
    space();
    if (i >= s.size()) return bad("unexpected end");
    char c = s[i];
    if (c == '{') {
      v.kind = JsonValue::Object;
      ++i;
      space();
      if (i < s.size() && s[i] == '}') return ++i, true;
      for (;;) {
        space();
        // A trailing comma fails here too: in {"a": 1,} the loop comes back to '}' instead of a
        // name.
        if (i >= s.size() || s[i] != '"') return bad("expected a member name");
        std::string key;
        if (!string(key)) return false;
        space();
        if (i >= s.size() || s[i] != ':') return bad("expected ':'");
        ++i;
        // Inserting before the value is parsed lets a repeated key fail at once, with i just past
        // its ':'.
        auto [member, added] = v.object.try_emplace(key);
        if (!added) return bad("second member \"" + key + "\"");
        if (!value(member->second, depth + 1)) return false;
        space();
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        if (i < s.size() && s[i] == '}') return ++i, true;
        return bad("expected ',' or '}'");
      }
    }
    if (c == '[') {
      v.kind = JsonValue::Array;
      ++i;
      space();
      if (i < s.size() && s[i] == ']') return ++i, true;
      for (;;) {
        v.array.emplace_back();
        // A trailing comma in an array fails inside the element: ']' is no value, so it ends in
        // "unexpected character".
        if (!value(v.array.back(), depth + 1)) return false;
        space();
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        if (i < s.size() && s[i] == ']') return ++i, true;
        return bad("expected ',' or ']'");
      }
    }
    if (c == '"') {
      v.kind = JsonValue::String;
      return string(v.string);
    }
    if (c == 't') {
      v.kind = JsonValue::Bool;
      v.boolean = true;
      return literal("true");
    }
    if (c == 'f') {
      v.kind = JsonValue::Bool;
      return literal("false");
    }
    if (c == 'n') {
      v.kind = JsonValue::Null;
      return literal("null");
    }
    // JSON's own grammar: strtod alone would take "inf", "0x1p3" or " 1".
    std::size_t from = i;
    auto digits = [&] {
      std::size_t at = i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
      return i > at;
    };
    if (i < s.size() && s[i] == '-') ++i;
    // A leading 0 stands alone. In "01" the number ends after 0, and the 1 then fails as text
    // after the document, or as a missing ',' in a container.
    if (i < s.size() && s[i] == '0') {
      ++i;
    } else if (!digits()) {
      i = from;
      return bad("unexpected character");
    }
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (!digits()) return bad("a digit must follow '.'");
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      if (!digits()) return bad("a digit must follow the exponent");
    }
    std::string literal_text = s.substr(from, i - from);
    // The text already matches the grammar, so strtod only converts it. A value too large for a
    // double, such as 1e999, becomes infinity and is refused.
    v.number = strtod(literal_text.c_str(), nullptr);
    if (!std::isfinite(v.number)) {
      i = from;
      return bad("number out of range");
    }
    v.kind = JsonValue::Number;
    return true;
  }
};

}  // namespace

Expected<JsonValue> parse_json(const std::string& text) {
  Parser p(text);
  JsonValue doc;
  bool ok = p.value(doc, 0);
  if (ok) {
    p.space();
    // Trailing whitespace is allowed; anything else after the first value fails the whole parse.
    if (p.i != text.size()) ok = p.bad("text after the document");
  }
  if (!ok) return fail(p.error);
  return doc;
}

}  // namespace posixrt
