/*
 * Drives choose_tests over a five-test catalogue, once for the ids it chooses and once for the
 * errors it refuses.
 */
#include "test_choice.h"

#include <gtest/gtest.h>

namespace posixrt {
namespace {

// Two subsystems; "timer" is also the name of an interface, which wins.
Catalogue catalogue() {
  // Each row holds, tab-separated, the id, interface, subsystem, slow flag and description.
  return parse_catalogue(
      "clock_gettime/1-1\tclock_gettime\tclock\tno\tReads the clock.\n"
      "clock_settime/2-1\tclock_settime\tclock\tno\tSets the clock.\n"
      "sigaction/1-1\tsigaction\tsignal\tno\tInstalls a handler.\n"
      "sigaction/4-2\tsigaction\tsignal\tno\tMasks during a handler.\n"
      "timer/1-1\ttimer\tclock\tno\tAn interface named like no subsystem.\n");
}

const std::vector<std::string> kKnown = {"clock_gettime/1-1", "clock_settime/2-1", "sigaction/1-1",
                                         "sigaction/4-2", "timer/1-1"};

// 'clock' names no id or interface, so it becomes the subsystem's three tests, timer/1-1 among
// them; 'timer' is matched as an interface, and 'clock_settime' used as an exclusion is an
// interface too.
TEST(TestChoice, SubsystemsGlobsAndExclusions) {
  Catalogue cat = catalogue();
  // cat.errors[0] is read only when the assertion fails, so the stream never indexes an empty
  // list.
  ASSERT_TRUE(cat.errors.empty()) << cat.errors[0];
  struct Case {
    std::vector<std::string> selectors, excludes, want;
  } cases[] = {
      {{}, {}, kKnown},
      {{"clock"}, {}, {"clock_gettime/1-1", "clock_settime/2-1", "timer/1-1"}},
      {{"signal", "timer"}, {}, {"sigaction/1-1", "sigaction/4-2", "timer/1-1"}},
      {{"clock"}, {"clock_settime"}, {"clock_gettime/1-1", "timer/1-1"}},
      {{}, {"sigaction/4-*", "clock"}, {"sigaction/1-1"}},
      {{"sig*"}, {"sigaction/1-1"}, {"sigaction/4-2"}},
  };
  for (const auto& c : cases) {
    Expected<std::vector<std::string>> got = choose_tests(cat, kKnown, c.selectors, c.excludes);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(*got, c.want);
  }
}

TEST(TestChoice, WhatChoosesNothingIsRefused) {
  Catalogue cat = catalogue();
  struct Case {
    std::vector<std::string> selectors, excludes;
    const char* error;
  } cases[] = {
      {{"clocks"}, {}, "no test matches interface 'clocks'"},
      {{}, {"sigaktion/*"}, "--exclude: no test matches pattern 'sigaktion/*'"},
      {{"signal"}, {"sig*"}, "--exclude leaves none of the 2 selected tests to run"},
  };
  for (const auto& c : cases) {
    Expected<std::vector<std::string>> got = choose_tests(cat, kKnown, c.selectors, c.excludes);
    ASSERT_FALSE(got) << c.error;
    // rfind at 0 tests for a prefix, so the closest-ids tail of the message need not match.
    EXPECT_EQ(got.error().rfind(c.error, 0), 0u) << got.error();
  }
}

}  // namespace
}  // namespace posixrt
