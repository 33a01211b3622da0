// The JSON reader under the reports read back; and the writer's strings
// through it: what json_string writes reads back as the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "json.h"

namespace {

// Every string the reader gives is valid UTF-8, as the writer's are.
void check_strings(const posixrt::JsonValue& v) {
  if (v.kind == posixrt::JsonValue::String && posixrt::valid_utf8(v.string) != v.string) abort();
  for (const auto& e : v.array) check_strings(e);
  for (const auto& [key, member] : v.object) {
    if (posixrt::valid_utf8(key) != key) abort();
    check_strings(member);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto doc = posixrt::parse_json(text);
  if (doc) check_strings(*doc);

  auto back = posixrt::parse_json(posixrt::json_string(text));
  if (!back || back->kind != posixrt::JsonValue::String) abort();
  if (back->string != posixrt::valid_utf8(text)) abort();
  std::string valid = posixrt::valid_utf8(text);
  for (std::size_t cut : {std::size_t{0}, size / 2, size}) {
    std::string prefix = posixrt::utf8_prefix(valid, cut);
    if (prefix.size() > cut || posixrt::valid_utf8(prefix) != prefix) abort();
  }
  for (std::size_t i = 0, len = 0; i < valid.size(); i += len) {
    unsigned cp = posixrt::code_point_at(valid, i, &len);
    if (len == 0 || cp > 0x10ffff) abort();
  }
  return 0;
}
