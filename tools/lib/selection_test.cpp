/*
 * Checks select_tests on a small fixed list of ids, for each selector kind and for failing
 * selectors. Every case is also cross-checked id by id against selected, so the two ways of asking
 * must agree.
 */
#include "selection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace posixrt {
namespace {

// Two interfaces share the "sig" prefix and sigaction has two 4-* programs, so globs, interface
// selectors and exact ids each pick a different set.
const std::vector<std::string> kKnown = {"sigaction/1-1", "sigaction/4-58", "sigaction/4-59",
                                         "sigaddset/1-1", "kill/4-1"};

TEST(Selection, ByIdGlobAndInterface) {
  struct Case {
    std::vector<std::string> selectors;
    std::vector<std::string> want;
  } cases[] = {
      {{}, {"kill/4-1", "sigaction/1-1", "sigaction/4-58", "sigaction/4-59", "sigaddset/1-1"}},
      {{"sigaction/4-58"}, {"sigaction/4-58"}},
      {{"sigaction/4-*"}, {"sigaction/4-58", "sigaction/4-59"}},
      {{"sigaction"}, {"sigaction/1-1", "sigaction/4-58", "sigaction/4-59"}},
      {{"sigaction/"}, {"sigaction/1-1", "sigaction/4-58", "sigaction/4-59"}},
      {{"sig*/1-1"}, {"sigaction/1-1", "sigaddset/1-1"}},
      {{"sig*"}, {"sigaction/1-1", "sigaction/4-58", "sigaction/4-59", "sigaddset/1-1"}},
      {{"*/4-*"}, {"kill/4-1", "sigaction/4-58", "sigaction/4-59"}},
      {{"kill", "kill/4-1", "sigaction/1-1"}, {"kill/4-1", "sigaction/1-1"}},
  };
  for (const auto& c : cases) {
    auto s = select_tests(kKnown, c.selectors);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(*s, c.want);
    // Each id alone is judged by the same rule, as the checker asks it.
    for (const auto& id : kKnown) {
      bool chosen = std::find(c.want.begin(), c.want.end(), id) != c.want.end();
      EXPECT_EQ(selected(c.selectors, id), chosen) << id;
    }
  }
}

TEST(Selection, UnknownNamesTheInputAndTheClosest) {
  auto s = select_tests(kKnown, {"sigaction/1-1", "sigacton/4-58"});
  ASSERT_FALSE(s);
  // The order comes only from edit distance: 1 to sigaction/4-58, 2 to sigaction/4-59 and more to
  // sigaction/1-1.
  EXPECT_EQ(s.error(),
            "no test matches test id 'sigacton/4-58'; closest known: sigaction/4-58 sigaction/4-59 "
            "sigaction/1-1");
  // A plain word that matches nothing is reported as an interface.
  s = select_tests(kKnown, {"sigact"});
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("interface 'sigact'"), std::string::npos) << s.error();
  s = select_tests(kKnown, {"mq_*/1-1"});
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("pattern 'mq_*/1-1'"), std::string::npos) << s.error();
}

}  // namespace
}  // namespace posixrt
