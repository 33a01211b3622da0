// The fault language of the fault library's environment variable, then a few
// calls decided by what was read.
#include <errno.h>
#include <signal.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rules.h"

using namespace faultlib;

namespace {

// One function of each shape the library interposes.
const FunctionInfo functions[] = {
    {"sigaction", ReturnKind::integer, true, OUT_NONE, 0, true, false},
    {"sem_getvalue", ReturnKind::integer, false, OUT_INT, 1, false, false},
    {"sched_getparam", ReturnKind::integer, true, OUT_SCHED, 1, false, false},
    {"clock_gettime", ReturnKind::integer, true, OUT_TIMESPEC, 1, false, false},
    {"gettimeofday", ReturnKind::integer, false, OUT_TIMEVAL, 0, false, false},
    {"timer_settime", ReturnKind::integer, false, OUT_ITIMERSPEC, 3, false, false},
    {"ctime", ReturnKind::pointer, false, OUT_NONE, 0, false, false},
    {"difftime", ReturnKind::real, true, OUT_NONE, 0, false, false},
    {"pthread_exit", ReturnKind::none, false, OUT_NONE, 0, false, false},
    {"pthread_self", ReturnKind::thread, false, OUT_NONE, 0, false, false},
    {"pthread_once", ReturnKind::integer, false, OUT_NONE, 0, false, true},
    {"pthread_attr_getdetachstate", ReturnKind::integer, false, OUT_INT, 1, false, false},
    {"clock_nanosleep", ReturnKind::integer, true, OUT_TIMESPEC, 3, false, false},
    {"sigprocmask", ReturnKind::integer, true, OUT_NONE, 0, true, false},
    {"pthread_cancel", ReturnKind::integer, false, OUT_NONE, 0, false, false},
    {"sysconf", ReturnKind::integer, true, OUT_NONE, 0, false, false},
    {"fsync", ReturnKind::integer, true, OUT_NONE, 0, false, false},
    {"sleep", ReturnKind::integer, true, OUT_NONE, 0, false, false},
};
// The number of entries in functions, taken from the array's size: 18 here.
constexpr int function_count = sizeof functions / sizeof functions[0];

// A single rule set kept across runs; each run resets it before parsing.
RuleSet rules;

// Does nothing and returns 0; it is handed to each firing's before_call.
int no_raise(int) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);  // the variable ends at a NUL
  // Zeroing the whole set keeps no rule from an earlier input; is_member is set only afterwards,
  // as the memset clears it too.
  std::memset(static_cast<void*>(&rules), 0, sizeof rules);
  rules.is_member = sigismember;
  ParseError error;
  // On refusal the message must be NUL-terminated within its buffer, which memchr checks without
  // reading past it.
  if (!rules.parse(text.c_str(), functions, function_count, error)) {
    if (!memchr(error.message, 0, sizeof error.message)) abort();
    return 0;
  }
  // A parsed set holds from 0 to max_rules rules.
  if (rules.count < 0 || rules.count > max_rules) abort();
  sigset_t mask;
  // Every signal is in the mask handed to each firing.
  sigfillset(&mask);
  // Each function is fired for calls 0, 1 and 2, so rules that depend on the call count are
  // reached.
  for (int call = 0; call < 3; ++call) {
    for (int f = 0; f < function_count; ++f) {
      Firing firing = rules.fire(f, functions[f].integral_first, call, &mask);
      // After-call actions, like rules, number from 0 to max_rules.
      if (firing.after_count < 0 || firing.after_count > max_rules) abort();
      firing.before_call(no_raise);
      struct itimerspec out {};  // the largest output a field action writes
      // errno is put back after after_call, so one firing's errno does not carry into the next.
      int saved = errno;
      firing.after_call(&out);
      errno = saved;
      (void)firing.rerun();
    }
  }
  return 0;
}
