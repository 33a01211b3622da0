/*
 * Checks select_tests on a small id list: each kind of selector, the sorted union of several
 * selectors, and the error text for selectors that match nothing.
 */
#include "selection.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

// Two interfaces share the 'sig' prefix, so 'sig*' reaches more than one interface.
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
  // Each case expects no error and exactly the listed ids, in sorted order.
  for (const auto& c : cases) {
    Selection s = select_tests(kKnown, c.selectors);
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(s.ids, c.want);
  }
}

TEST(Selection, UnknownNamesTheInputAndTheClosest) {
  // The distances to 'sigacton/4-58' are 1, 2 and 4, so the closest ids come out in that order.
  Selection s = select_tests(kKnown, {"sigaction/1-1", "sigacton/4-58"});
  EXPECT_EQ(s.error,
            "no test matches test id 'sigacton/4-58'; closest known: sigaction/4-58 sigaction/4-59 "
            "sigaction/1-1");
  s = select_tests(kKnown, {"sigact"});
  // A slash-free name without glob characters is reported as an interface.
  EXPECT_NE(s.error.find("interface 'sigact'"), std::string::npos) << s.error;
  s = select_tests(kKnown, {"mq_*/1-1"});
  EXPECT_NE(s.error.find("pattern 'mq_*/1-1'"), std::string::npos) << s.error;
}

}  // namespace
}  // namespace posixrt
