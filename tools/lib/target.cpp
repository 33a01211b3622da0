/*
 * Reads a build tree's posixrt-target.txt into a Target and turns a Target into the argv and
 * environment for starting one of its programs. read_target makes the tree path absolute and
 * normalized, then parse_target walks the KEY VALUE lines, resolving relative suite and faultlib
 * paths against that tree through from_tree. launch_command either puts the emulator's words first
 * and passes guest variables as -E options, or runs the program directly with a full environment
 * copied from environ, guest variables replacing entries with the same key.
 */
#include "target.h"

#include <filesystem>
#include <sstream>

#include "files.h"

extern char** environ;

namespace posixrt {

// Absolute and empty paths pass through unchanged; an empty tree stands for ".", so "suite"
// becomes "./suite" with tree "" and "/b/suite" with tree "/b".
static std::string from_tree(const std::string& tree, const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return (tree.empty() ? std::string(".") : tree) + "/" + path;
}

// operator>> splits at any run of whitespace, so "emu  -L /x" gives three words and an all-blank
// command leaves the emulator empty, which means native.
void set_emulator(Target& t, const std::string& command) {
  t.emulator.clear();
  std::istringstream words(command);
  std::string w;
  while (words >> w) t.emulator.push_back(w);
}

Expected<Target> parse_target(const std::string& text, const std::string& tree) {
  Target t;
  t.tree = tree;
  bool have_target = false, have_suite = false;
  std::istringstream in(text);
  std::string line;
  // Counts every line, comments and blanks included, so error messages give the file's own line
  // numbers.
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // The key ends at the first space; a line with no space is a key with an empty value, so a
    // bare "emulator" line means native.
    auto space = line.find(' ');
    std::string key = line.substr(0, space);
    std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
    if (key == "target") {
      t.name = value;
      have_target = !value.empty();
    } else if (key == "libc") {
      t.libc = value;
    } else if (key == "emulator") {
      set_emulator(t, value);
    } else if (key == "suite") {
      t.suite_dir = from_tree(tree, value);
      have_suite = !value.empty();
    } else if (key == "faultlib") {
      t.faultlib = from_tree(tree, value);
    } else if (key == "version") {
      t.version = value;
    } else if (key == "abi") {
      t.abi = value;
    } else if (key == "booted") {
      if (value != "yes" && value != "no")
        return fail("line " + std::to_string(number) + ": booted '" + value +
                    "'; expected yes or no");
      t.booted = value == "yes";
    }
    // Unknown keys are left for newer tools.
  }
  // With both lines missing, the message names only 'target'.
  if (!have_target || !have_suite)
    return fail(std::string("no ") + (have_target ? "'suite'" : "'target'") + " line");
  return t;
}

Expected<Target> read_target(const std::string& given_tree) {
  // Programs start in a scratch directory of their own, so a path relative to
  // where we were started would name nothing there.
  std::error_code ec;
  std::string tree = given_tree;
  // On error the given path is kept as it is; lexically_normal removes "." and ".." parts without
  // looking at the disk.
  auto absolute = std::filesystem::absolute(given_tree, ec);
  if (!ec) tree = absolute.lexically_normal().string();
  while (tree.size() > 1 && tree.back() == '/') tree.pop_back();
  std::string path = tree + "/posixrt-target.txt";
  auto text = read_file(path);
  if (!text)
    return fail(given_tree + "/posixrt-target.txt: cannot be read (is " + given_tree +
                " a configured build tree?)");
  auto t = parse_target(*text, tree);
  if (!t) return fail(given_tree + "/posixrt-target.txt: " + t.error());
  return t;
}

std::string program_path(const Target& t, const std::string& test_id) {
  return t.suite_dir + "/" + test_id;
}

Launch launch_command(const Target& t, const std::string& program,
                      const std::vector<std::string>& guest_env) {
  Launch l;
  if (!t.emulator.empty()) {
    l.argv = t.emulator;
    for (const auto& kv : guest_env) {
      l.argv.push_back("-E");
      l.argv.push_back(kv);
    }
    l.argv.push_back(program);
    return l;
  }
  l.argv.push_back(program);
  // An empty env tells the spawner to inherit ours unchanged.
  if (guest_env.empty()) return l;
  auto key_of = [](const std::string& kv) { return kv.substr(0, kv.find('=')); };
  // Copies each of our variables whose key no guest variable has, then appends the guest ones;
  // with LD_PRELOAD=a in ours and LD_PRELOAD=b given, only LD_PRELOAD=b remains, placed last.
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    bool replaced = false;
    for (const auto& g : guest_env) replaced = replaced || key_of(g) == key_of(kv);
    if (!replaced) l.env.push_back(kv);
  }
  for (const auto& g : guest_env) l.env.push_back(g);
  return l;
}

}  // namespace posixrt
