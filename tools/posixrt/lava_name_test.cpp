#include "lava_name.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace posixrt {
namespace {

TEST(LavaName, MapsIdsReadablyAndBack) {
  struct Case {
    std::string id, name;
  } cases[] = {
      {"sigaction/1-1", "sigaction.1-1"},
      {"pthread_create/3-2", "pthread_create.3-2"},
      {"a.b c/d", "a_2Eb_20c.d"},
      {"x_AB/1", "x_5FAB.1"},  // '_' that would read as an escape
      {"x_Ab/1", "x_Ab.1"},    // lower-case is no escape
      {"_", "_"},
      {"__2E", "__5F2E"},
      {"_.", "__2E"},  // what follows is itself an escape
      {"\xff\n", "_FF_0A"},
      {"//", ".."},
  };
  // What LAVA takes in a test case's name.
  const char* lava = "-_.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (const auto& c : cases) {
    EXPECT_EQ(to_lava_name(c.id), c.name) << c.id;
    EXPECT_TRUE(!c.name.empty() && c.name.find_first_not_of(lava) == std::string::npos) << c.name;
    Expected<std::string> back = from_lava_name(c.name);
    ASSERT_TRUE(back) << c.name << ": " << back.error();
    EXPECT_EQ(*back, c.id);
  }
}

// Every name is decoded by at most one id: a name the encoder never writes
// must be refused, or two names would lead to one test.
TEST(LavaName, RefusesNamesNoIdMapsTo) {
  for (const char* name : {"", "a/b", "a b", "_41", "_2F", "_5F", "_5Fx", "a\xc3\xa9"}) {
    Expected<std::string> id = from_lava_name(name);
    EXPECT_FALSE(id) << name << " -> " << (id ? *id : "");
    if (!id) {
      EXPECT_NE(id.error().find("is not a posixrt test's name"), std::string::npos);
    }
  }
}

// Every id of up to three bytes from a small alphabet that covers each rule goes
// there and back, and no two ids share a name.
TEST(LavaName, IsABijectionOnShortIds) {
  const std::string alphabet = "aA0-_/.F \x01";
  std::set<std::string> ids = {""};
  for (int len = 0; len < 3; ++len) {
    std::set<std::string> shorter = ids;
    for (const auto& id : shorter)
      for (char c : alphabet) ids.insert(id + c);
  }
  std::map<std::string, std::string> by_name;
  for (const auto& id : ids) {
    if (id.empty()) continue;
    std::string name = to_lava_name(id);
    auto [it, fresh] = by_name.emplace(name, id);
    EXPECT_TRUE(fresh) << "'" << id << "' and '" << it->second << "' share " << name;
    Expected<std::string> back = from_lava_name(name);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(*back, id);
  }
}

}  // namespace
}  // namespace posixrt
