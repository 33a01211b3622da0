// From how a program ended to the suite's verdict and the reason for it.
#pragma once

#include <optional>
#include <string>

#include "spawn.h"

namespace posixrt {

enum class Verdict { Pass, Fail, Unresolved, Unsupported, NotRun };

const char* verdict_name(Verdict);  // "PASS", ..., "NOTRUN"
std::optional<Verdict> parse_verdict(const std::string&);  // the four a program can give

struct Judgement {
  Verdict verdict;
  std::string reason;  // empty for an ordinary PASS
};

// timeout_seconds is what the program was given, for the reason's wording;
// interrupt_signal is the signal that stopped the whole run, if any; emulated
// says the program ran under an emulator, whose signal numbers above 31 are
// the host's and may not be the target's.
Judgement judge(const RunResult&, double timeout_seconds, int interrupt_signal = 0,
                bool emulated = false);

}  // namespace posixrt
