// The suite's catalogue: for each test id, its interface, subsystem, whether
// it is slow, and the sentence stating the assertion it checks.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace posixrt {

struct CatalogueEntry {
  std::string id;
  std::string interface;
  std::string subsystem;
  bool slow = false;
  std::string assertion;
};

struct Catalogue {
  std::map<std::string, CatalogueEntry> entries;  // by test id
  std::vector<std::string> errors;                // "line N: why"
  const CatalogueEntry* find(const std::string& id) const;
};

Catalogue parse_catalogue(const std::string& text);
// A missing file gives an empty catalogue with one error.
Catalogue read_catalogue(const std::string& path);

// Where the two disagree: programs without a catalogue line and lines without
// a program, one message each.
std::vector<std::string> catalogue_mismatches(const Catalogue&,
                                              const std::vector<std::string>& programs);

}  // namespace posixrt
