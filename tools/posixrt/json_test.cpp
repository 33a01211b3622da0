/*
 * Checks the JSON helpers against fixed examples. Strings sent through json_string must come back
 * unchanged from parse_json, with no raw byte below 0x20 in the literal. Invalid UTF-8 must turn
 * into U+FFFD, prefixes must end between characters, and broken documents must fail with the exact
 * message and byte offset.
 */
#include "json.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

TEST(Json, StringsSurviveARoundTrip) {
  // The entry with the embedded NUL is built with an explicit length of 8, since a plain literal
  // would end at the NUL; the last entry mixes two-, three- and four-byte UTF-8 sequences.
  const std::string texts[] = {
      "plain", "quote \" and \\ backslash", "line\nbreak\ttab\r", std::string("nul\0byte", 8),
      "\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
  };
  for (const auto& t : texts) {
    std::string lit = json_string(t);
    // Control characters, the NUL included, must be escaped in the literal, so every byte of lit
    // is at least 0x20.
    for (unsigned char c : lit) EXPECT_GE(c, 0x20) << "raw control character in " << lit;
    Expected<JsonValue> v = parse_json(lit);
    ASSERT_TRUE(v) << lit << ": " << v.error();
    EXPECT_EQ(v->string, t);
  }
}

TEST(Json, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\xff" "b", "a\xef\xbf\xbd" "b"},
      {"\xc3", "\xef\xbf\xbd"},                             // cut short
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},             // overlong
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
      {"ok \xc3\xa9", "ok \xc3\xa9"},
  };
  // Each byte that cannot start or continue a valid sequence becomes its own U+FFFD: the overlong
  // 0xc0 0xaf gives two and the encoded surrogate 0xed 0xa0 0x80 gives three, while a valid é is
  // left as it is.
  for (const auto& c : cases) EXPECT_EQ(valid_utf8(c.in), c.out);
}

TEST(Json, PrefixesEndBetweenCharacters) {
  const std::string e = "\xc3\xa9", euro = "\xe2\x82\xac", face = "\xf0\x9f\x98\x80";
  struct Case {
    std::string in;
    std::size_t max;
    std::string out;
  } cases[] = {
      {e + e + e, 3, e},         {e + e + e, 4, e + e},   {e + e + e, 6, e + e + e},
      {e + e + e, 100, e + e + e}, {euro, 2, ""},          {"a" + euro, 3, "a"},
      {"a" + face, 4, "a"},      {"a" + face, 5, "a" + face}, {"abc", 2, "ab"},
  };
  // With é two bytes long, a limit of 3 keeps one é and 4 keeps two; a limit of 2 on the
  // three-byte euro sign gives "", because the expected prefix never ends inside a character.
  for (const auto& c : cases) EXPECT_EQ(utf8_prefix(c.in, c.max), c.out) << c.in << " " << c.max;
  std::size_t len = 0;
  EXPECT_EQ(code_point_at("x" + face, 1, &len), 0x1f600u);
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(code_point_at(euro, 0, &len), 0x20acu);
  EXPECT_EQ(len, 3u);
}

TEST(Json, ParsesDocumentsAndRejectsBrokenOnes) {
  Expected<JsonValue> v =
      parse_json(R"({"a": [1, 2.5, -3e2], "b": {"c": null, "d": true}, "e": "\u00e9\ud83d\ude00"})");
  ASSERT_TRUE(v) << v.error();
  ASSERT_EQ(v->get("a")->array.size(), 3u);
  EXPECT_EQ(v->get("a")->array[2].number, -300);
  EXPECT_EQ(v->get("b")->get("c")->kind, JsonValue::Null);
  EXPECT_TRUE(v->get("b")->get("d")->boolean);
  EXPECT_EQ(v->text("e"), "\xc3\xa9\xf0\x9f\x98\x80");
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "unexpected end at byte 0"},
      {"{", "expected a member name at byte 1"},
      {"{\"a\" 1}", "expected ':' at byte 5"},
      {"[1,]", "unexpected character at byte 3"},
      {"\"open", "unterminated string at byte 5"},
      {"{} x", "text after the document at byte 3"},
      {"[tru]", "unexpected text at byte 1"},
  };
  // Offsets count bytes from zero: in {"a" 1} the 1 stands at byte 5, where ':' was wanted, and
  // "open runs out at byte 5, its length.
  for (const auto& c : cases) {
    Expected<JsonValue> broken = parse_json(c.text);
    ASSERT_FALSE(broken) << c.text;
    EXPECT_EQ(broken.error(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace posixrt
