// A YAML document as a plain tree: enough for what LAVA writes (a job's log,
// its results exported as YAML, the REST API's JSON), read with libyaml.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "error.h"

namespace posixrt {

struct YamlNode {
  enum Kind { Scalar, Sequence, Mapping } kind = Scalar;
  std::string scalar;           // a Scalar's text (null and ~ included as written)
  std::vector<YamlNode> items;  // a Sequence's
  std::vector<std::pair<std::string, YamlNode>> fields;  // a Mapping's, keys as scalars

  // A Mapping's member, or null.
  const YamlNode* get(const std::string& key) const;
  // A Mapping's scalar member, "" if absent or not a scalar.
  std::string text(const std::string& key) const;
};

// The first document of text. Error: libyaml's complaint and its line.
Expected<YamlNode> parse_yaml(const std::string& text);

}  // namespace posixrt
