// From how a program ended to the suite's verdict and the reason for it.
#pragma once

#include <optional>
#include <string>

#include "spawn.h"

namespace posixrt {

// Missing: a catalogued test whose program is not there or cannot be
// executed; the run covers its whole catalogue, so that is a result too.
enum class Verdict { Pass, Fail, Unresolved, Unsupported, NotRun, Missing };

const char* verdict_name(Verdict);                         // "PASS", ..., "NOTRUN", "MISSING"
std::optional<Verdict> parse_verdict(const std::string&);  // the four a program can give
std::optional<Verdict> parse_report_verdict(const std::string&);  // any of the six a report holds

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
