/*
 * Turns text into a YamlNode tree by pulling libyaml events one at a time. parse_yaml starts a
 * Parser over the text, skips the stream and document start events up to the first node event, and
 * hands that event to node. node recurses: each call consumes the events of one node and leaves
 * p.event on that node's last event. The Parser owns the libyaml parser and the one current event,
 * freeing the old event before each next and both in its destructor, so every early return
 * releases them. get and text then look up a Mapping's members by key.
 */
#include "yaml_tree.h"

#include <yaml.h>

#include <memory>

namespace posixrt {

// A linear scan in insertion order: with duplicate keys the first wins, and on a Scalar or
// Sequence, fields is empty so the result is null.
const YamlNode* YamlNode::get(const std::string& key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

std::string YamlNode::text(const std::string& key) const {
  const YamlNode* v = get(key);
  return v && v->kind == Scalar ? v->scalar : "";
}

namespace {

struct Parser {
  yaml_parser_t parser{};
  yaml_event_t event{};
  bool has_event = false;
  ~Parser() {
    if (has_event) yaml_event_delete(&event);
    yaml_parser_delete(&parser);
  }
  // libyaml allocates each event, so the held one is freed before the next parse. has_event is
  // cleared first so that a failed parse leaves nothing for the destructor to free twice.
  Status next() {
    if (has_event) yaml_event_delete(&event);
    has_event = false;
    if (!yaml_parser_parse(&parser, &event)) {
      std::string problem = parser.problem ? parser.problem : "not YAML";
      return fail(problem + " at line " + std::to_string(parser.problem_mark.line + 1));
    }
    has_event = true;
    return {};
  }
};

// The node whose first event is p.event; anchors and aliases (which LAVA
// does not write) are taken as empty scalars.
Expected<YamlNode> node(Parser& p, int depth) {
  // Bounds the recursion so that deeply nested input fails instead of exhausting the stack; the
  // top node is depth 0.
  if (depth > 64) return fail("nested deeper than 64 levels");
  YamlNode n;
  yaml_event_t& e = p.event;
  if (e.type == YAML_SCALAR_EVENT) {
    n.scalar.assign(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
    return n;
  }
  if (e.type == YAML_ALIAS_EVENT) return n;
  if (e.type == YAML_SEQUENCE_START_EVENT) {
    n.kind = YamlNode::Sequence;
    for (;;) {
      // Each pass advances first: on entry p.event is the start event, and after a nested node()
      // it is that node's end event.
      if (Status s = p.next(); !s) return fail(s.error());
      if (p.event.type == YAML_SEQUENCE_END_EVENT) return n;
      Expected<YamlNode> item = node(p, depth + 1);
      if (!item) return item;
      n.items.push_back(std::move(*item));
    }
  }
  if (e.type == YAML_MAPPING_START_EVENT) {
    n.kind = YamlNode::Mapping;
    for (;;) {
      if (Status s = p.next(); !s) return fail(s.error());
      if (p.event.type == YAML_MAPPING_END_EVENT) return n;
      // Keys also go through node(), so a sequence or mapping key parses but is stored as its
      // empty scalar text.
      Expected<YamlNode> key = node(p, depth + 1);
      if (!key) return key;
      if (Status s = p.next(); !s) return fail(s.error());
      Expected<YamlNode> value = node(p, depth + 1);
      if (!value) return value;
      n.fields.emplace_back(key->scalar, std::move(*value));
    }
  }
  // Reached for an event that cannot begin a node, such as a stray end event; the number is
  // libyaml's event type.
  return fail("unexpected YAML event " + std::to_string(e.type));
}

}  // namespace

Expected<YamlNode> parse_yaml(const std::string& text) {
  Parser p;
  if (!yaml_parser_initialize(&p.parser)) return fail("cannot start the YAML parser");
  yaml_parser_set_input_string(&p.parser, reinterpret_cast<const unsigned char*>(text.data()),
                               text.size());
  // Skips the stream and document start events. An empty input reaches STREAM_END and fails. Only
  // the first document is read, because node() returns before any later events are parsed.
  do {
    if (Status s = p.next(); !s) return fail(s.error());
    if (p.event.type == YAML_STREAM_END_EVENT) return fail("holds no YAML document");
  } while (p.event.type != YAML_SCALAR_EVENT && p.event.type != YAML_SEQUENCE_START_EVENT &&
           p.event.type != YAML_MAPPING_START_EVENT);
  return node(p, 0);
}

}  // namespace posixrt
