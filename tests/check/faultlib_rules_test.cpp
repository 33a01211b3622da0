// The fault language, driven without preloading anything: the parser and
// the per-call decisions of the fault library.
#include <gtest/gtest.h>

#include <errno.h>
#include <sched.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "rules.h"

using namespace faultlib;

namespace {

// A few functions of each shape the library interposes.
const FunctionInfo functions[] = {
    {"sigaction", ReturnKind::integer, true, OUT_NONE, 0},
    {"sem_getvalue", ReturnKind::integer, false, OUT_INT, 1},
    {"sched_getparam", ReturnKind::integer, true, OUT_SCHED, 1},
    {"clock_gettime", ReturnKind::integer, true, OUT_TIMESPEC, 1},
    {"gettimeofday", ReturnKind::integer, false, OUT_TIMEVAL, 0},
    {"timer_settime", ReturnKind::integer, false, OUT_ITIMERSPEC, 3},
    {"ctime", ReturnKind::pointer, false, OUT_NONE, 0},
    {"difftime", ReturnKind::real, true, OUT_NONE, 0},
    {"sysconf", ReturnKind::integer, true, OUT_NONE, 0},
    {"pthread_exit", ReturnKind::none, false, OUT_NONE, 0},
};
constexpr int function_count = sizeof functions / sizeof functions[0];
enum { f_sigaction, f_sem_getvalue, f_sched_getparam, f_clock_gettime, f_gettimeofday,
       f_timer_settime, f_ctime, f_difftime, f_sysconf, f_pthread_exit };

// Static like the library's own set, whose storage starts zeroed.
RuleSet rules;

bool parse(const char* text, std::string* message = nullptr) {
  ParseError error;
  bool ok = rules.parse(text, functions, function_count, error);
  if (message) *message = error.message;
  return ok;
}

}  // namespace

TEST(FaultRules, ReadsTheParts) {
  ASSERT_TRUE(parse(" sigaction(SIGUSR1)#2 : ret=-1 , errno=EINVAL ; clock_gettime(1):sec+=10,nsec=0;"
                    "difftime:ret=1.5;ctime:ret=null;sysconf(_SC_ASYNCHRONOUS_IO):ret=-1;"
                    "sem_getvalue:value=0x10;sigaction:errno=12"));
  ASSERT_EQ(rules.count, 7);
  const Rule& a = rules.rule[0];
  EXPECT_EQ(a.function, f_sigaction);
  EXPECT_TRUE(a.has_arg);
  EXPECT_EQ(a.arg, SIGUSR1);
  EXPECT_EQ(a.nth, 2u);
  EXPECT_TRUE(a.has_ret);
  EXPECT_EQ(a.ret, -1);
  EXPECT_TRUE(a.has_errno);
  EXPECT_EQ(a.errno_value, EINVAL);
  const Rule& b = rules.rule[1];
  EXPECT_EQ(b.arg, CLOCK_MONOTONIC);
  EXPECT_EQ(b.nth, 0u);
  ASSERT_EQ(b.field_count, 2);
  EXPECT_EQ(b.fields[0].field, Field::sec);
  EXPECT_EQ(b.fields[0].op, FieldOp::add);
  EXPECT_EQ(b.fields[0].amount, 10);
  EXPECT_EQ(b.fields[1].field, Field::nsec);
  EXPECT_EQ(b.fields[1].op, FieldOp::set);
  EXPECT_DOUBLE_EQ(rules.rule[2].ret_real, 1.5);
  EXPECT_TRUE(rules.rule[3].has_ret);
  EXPECT_EQ(rules.rule[3].ret, 0);
  EXPECT_EQ(rules.rule[4].arg, _SC_ASYNCHRONOUS_IO);
  EXPECT_EQ(rules.rule[5].fields[0].amount, 16);
  EXPECT_FALSE(rules.rule[6].has_ret);
  EXPECT_EQ(rules.rule[6].errno_value, ENOMEM);
}

TEST(FaultRules, SymbolicNamesComeFromTheHeaders) {
  struct {
    const char* name;
    long long value;
  } cases[] = {
      {"SIGABRT", SIGABRT},   {"SIGXFSZ", SIGXFSZ},         {"SIGRTMIN", SIGRTMIN},
      {"SIGRTMIN+2", SIGRTMIN + 2}, {"SIGRTMAX-1", SIGRTMAX - 1}, {"ETIMEDOUT", ETIMEDOUT},
      {"CLOCK_REALTIME", CLOCK_REALTIME}, {"SCHED_FIFO", SCHED_FIFO},
      {"_SC_MONOTONIC_CLOCK", _SC_MONOTONIC_CLOCK},
  };
  for (const auto& c : cases) {
    long long value = -99;
    EXPECT_TRUE(symbol_value(c.name, static_cast<int>(strlen(c.name)), value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  long long value;
  EXPECT_FALSE(symbol_value("SIGFOO", 6, value));
  EXPECT_FALSE(symbol_value("SIGABRTX", 8, value));
  EXPECT_FALSE(symbol_value("SIGRTMINx", 9, value));
}

// Each mistake is refused with one line naming it.
TEST(FaultRules, RefusesMistakes) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"sigactoin:ret=-1", "unknown function 'sigactoin' in rule 'sigactoin:ret=-1'"},
      {"sigaction(SIGFOO):ret=-1", "unknown name 'SIGFOO' in rule 'sigaction(SIGFOO):ret=-1'"},
      {"sigaction:ret=-1,errno=EFOO", "unknown error number 'EFOO' in rule"},
      {"sigaction:prio=1", "unknown field 'prio' in rule"},
      {"sem_getvalue:sec=1", "unknown field 'sec' in rule"},
      {"gettimeofday:nsec=1", "unknown field 'nsec' in rule"},
      {"timer_settime:sec=1", "unknown field 'sec' in rule"},
      {"sem_getvalue(3):value=1", "no (ARG) for a function whose first argument is not a number:"},
      {"sigaction(SIGUSR1:ret=0", "unclosed '('"},
      {"sigaction#0:ret=0", "bad call number '#0'"},
      {"sigaction#x:ret=0", "bad call number '#x'"},
      {"sigaction", "expected ':' after 'sigaction'"},
      {"sigaction:", "no action after"},
      {"sigaction:ret", "malformed action 'ret'"},
      {"sigaction:ret=1x", "bad return value '1x'"},
      {"sigaction:ret+=1", "only '=' sets"},
      {"sigaction:ret=1,ret=2", "second ret"},
      {"ctime:ret=5", "bad return value '5'"},
      {"difftime:ret=fast", "bad return value 'fast'"},
      {"pthread_exit:ret=0", "function returns nothing, so no 'ret'"},
      {"sem_getvalue:ret=0,value=1", "ret skips the call, so no field can be set"},
      {"(1):ret=0", "no function name"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_FALSE(parse(c.text, &message)) << c.text;
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.text << " -> " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

TEST(FaultRules, EmptyTextHasNoRules) {
  EXPECT_TRUE(parse(""));
  EXPECT_EQ(rules.count, 0);
  EXPECT_TRUE(parse(" ; ;"));
  EXPECT_EQ(rules.count, 0);
}

TEST(FaultRules, NewlinesSeparateRulesToo) {
  ASSERT_TRUE(parse("sigaction:ret=-1\nctime:ret=null;\ndifftime:ret=2\n"));
  ASSERT_EQ(rules.count, 3);
  EXPECT_EQ(rules.rule[1].function, f_ctime);
  EXPECT_DOUBLE_EQ(rules.rule[2].ret_real, 2.0);
}

TEST(FaultRules, ActsOnTheMatchingArgumentAndTheKthCall) {
  ASSERT_TRUE(parse("sigaction(SIGUSR1)#2:ret=-1;sigaction(SIGUSR2):errno=EPERM"));
  // Calls for other signals neither match nor count.
  EXPECT_EQ(rules.fire(f_sigaction, true, SIGUSR1).returning, nullptr);
  EXPECT_EQ(rules.fire(f_sigaction, true, SIGINT).returning, nullptr);
  EXPECT_EQ(rules.fire(f_sigaction, true, SIGUSR1).returning, &rules.rule[0]);
  EXPECT_EQ(rules.fire(f_sigaction, true, SIGUSR1).returning, nullptr);
  Firing f = rules.fire(f_sigaction, true, SIGUSR2);
  EXPECT_EQ(f.returning, nullptr);
  ASSERT_EQ(f.after_count, 1);
  errno = 0;
  f.after_call(nullptr);
  EXPECT_EQ(errno, EPERM);
  // Another function's calls are left alone.
  EXPECT_EQ(rules.fire(f_sysconf, true, SIGUSR1).after_count, 0);
}

TEST(FaultRules, OverwritesOutputs) {
  ASSERT_TRUE(parse("sem_getvalue:value-=5;sched_getparam:priority=99;"
                    "clock_gettime(CLOCK_REALTIME):sec+=10,nsec=7;gettimeofday:usec=42,sec-=1;"
                    "timer_settime:value.sec=3,interval.nsec=9"));
  int value = 3;
  rules.fire(f_sem_getvalue, false, 0).after_call(&value);
  EXPECT_EQ(value, -2);

  struct sched_param param = {};
  rules.fire(f_sched_getparam, true, 0).after_call(&param);
  EXPECT_EQ(param.sched_priority, 99);

  struct timespec ts = {100, 5};
  rules.fire(f_clock_gettime, true, CLOCK_MONOTONIC).after_call(&ts);
  EXPECT_EQ(ts.tv_sec, 100);
  rules.fire(f_clock_gettime, true, CLOCK_REALTIME).after_call(&ts);
  EXPECT_EQ(ts.tv_sec, 110);
  EXPECT_EQ(ts.tv_nsec, 7);

  struct timeval tv = {50, 1};
  rules.fire(f_gettimeofday, false, 0).after_call(&tv);
  EXPECT_EQ(tv.tv_sec, 49);
  EXPECT_EQ(tv.tv_usec, 42);

  struct itimerspec its = {{1, 2}, {5, 6}};
  rules.fire(f_timer_settime, false, 0).after_call(&its);
  EXPECT_EQ(its.it_value.tv_sec, 3);
  EXPECT_EQ(its.it_value.tv_nsec, 6);
  EXPECT_EQ(its.it_interval.tv_sec, 1);
  EXPECT_EQ(its.it_interval.tv_nsec, 9);

  // No output (an old value not asked for) is not written.
  rules.fire(f_timer_settime, false, 0).after_call(nullptr);
}
