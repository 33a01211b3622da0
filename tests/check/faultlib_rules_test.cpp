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
    {"sigaction", ReturnKind::integer, true, OUT_NONE, 0, true, false},
    {"sem_getvalue", ReturnKind::integer, false, OUT_INT, 1, false, false},
    {"sched_getparam", ReturnKind::integer, true, OUT_SCHED, 1, false, false},
    {"clock_gettime", ReturnKind::integer, true, OUT_TIMESPEC, 1, false, false},
    {"gettimeofday", ReturnKind::integer, false, OUT_TIMEVAL, 0, false, false},
    {"timer_settime", ReturnKind::integer, false, OUT_ITIMERSPEC, 3, false, false},
    {"ctime", ReturnKind::pointer, false, OUT_NONE, 0, false, false},
    {"difftime", ReturnKind::real, true, OUT_NONE, 0, false, false},
    {"sysconf", ReturnKind::integer, true, OUT_NONE, 0, false, false},
    {"pthread_exit", ReturnKind::none, false, OUT_NONE, 0, false, false},
    {"sigprocmask", ReturnKind::integer, true, OUT_NONE, 0, true, false},
    {"pthread_self", ReturnKind::thread, false, OUT_NONE, 0, false, false},
    {"pthread_once", ReturnKind::integer, false, OUT_NONE, 0, false, true},
};
// function_count tells parse how many entries functions holds. The enum below gives each entry its
// index, which is the number stored in Rule::function and passed to fire, so both lists must keep
// the same order.
constexpr int function_count = sizeof functions / sizeof functions[0];
enum { f_sigaction, f_sem_getvalue, f_sched_getparam, f_clock_gettime, f_gettimeofday,
       f_timer_settime, f_ctime, f_difftime, f_sysconf, f_pthread_exit, f_sigprocmask,
       f_pthread_self, f_pthread_once };

// Static like the library's own set, whose storage starts zeroed.
RuleSet rules;

// Every test parses into the one static rules, so each call replaces the rules of the call before
// it: an empty text leaves count at 0. is_member is set before parsing because mask filters test
// signal sets with it. The message is copied out only when the caller asks for it.
bool parse(const char* text, std::string* message = nullptr) {
  ParseError error;
  rules.is_member = sigismember;
  bool ok = rules.parse(text, functions, function_count, error);
  if (message) *message = error.message;
  return ok;
}

}  // namespace

TEST(FaultRules, ReadsTheParts) {
  // Blanks around names, ":", "," and "=" are skipped, rules are split by ";", and the last rule
  // needs no ";" after it.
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
  // "(1)" is read as a plain number, and the test expects it to equal CLOCK_MONOTONIC on this
  // platform.
  EXPECT_EQ(b.arg, CLOCK_MONOTONIC);
  // nth is 0 when no "#" is given.
  EXPECT_EQ(b.nth, 0u);
  ASSERT_EQ(b.field_count, 2);
  EXPECT_EQ(b.fields[0].field, Field::sec);
  EXPECT_EQ(b.fields[0].op, FieldOp::add);
  EXPECT_EQ(b.fields[0].amount, 10);
  EXPECT_EQ(b.fields[1].field, Field::nsec);
  EXPECT_EQ(b.fields[1].op, FieldOp::set);
  // difftime returns a real, so its return value is kept in ret_real and not in ret.
  EXPECT_DOUBLE_EQ(rules.rule[2].ret_real, 1.5);
  EXPECT_TRUE(rules.rule[3].has_ret);
  // "null" is accepted for a function returning a pointer and is kept as ret 0.
  EXPECT_EQ(rules.rule[3].ret, 0);
  EXPECT_EQ(rules.rule[4].arg, _SC_ASYNCHRONOUS_IO);
  // value=0x10 is read as hexadecimal, giving 16.
  EXPECT_EQ(rules.rule[5].fields[0].amount, 16);
  // A rule with only errno has no ret, and errno may be given as a number: 12 here, checked equal
  // to ENOMEM.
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
    // symbol_value takes the name and its length, so it can read a name that sits inside a longer
    // rule text. SIGRTMIN+2 and SIGRTMAX-1 are worked out as offsets from the run-time signal
    // bounds.
    EXPECT_TRUE(symbol_value(c.name, static_cast<int>(strlen(c.name)), value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  long long value;
  // The whole length must name a symbol. A known name followed by extra characters, as in SIGABRTX
  // or SIGRTMINx, is refused.
  EXPECT_FALSE(symbol_value("SIGFOO", 6, value));
  EXPECT_FALSE(symbol_value("SIGABRTX", 8, value));
  EXPECT_FALSE(symbol_value("SIGRTMINx", 9, value));
}

// Each mistake is refused with one line naming it.
TEST(FaultRules, RefusesMistakes) {
  // The cases show the rules the parser keeps. ctime accepts only "null" and pthread_self only
  // "main" or "created". pthread_exit takes no ret. A ret skips the call, so it cannot be joined
  // with a field or with rerun. Signals must lie between 1 and SIGRTMAX. Mask filters need a
  // function given a signal mask, and rerun needs a function given a routine.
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
      {"sigaction(SIGUSR1)[mask has SIGKILL:ret=0", "unclosed '['"},
      {"sysconf[mask has SIGKILL]:ret=0",
       "no [mask ...] for a function that is given no signal mask: 'sysconf'"},
      {"sigaction[mask SIGKILL]:ret=0", "expected 'mask has SIG' in 'mask SIGKILL'"},
      {"sigaction[set has SIGKILL]:ret=0", "expected 'mask has SIG' in 'set has SIGKILL'"},
      {"sigaction[mask has SIGFOO]:ret=0", "bad signal in 'mask has SIGFOO'"},
      {"sigaction[mask has 0]:ret=0", "bad signal in 'mask has 0'"},
      {"sigaction[mask has]:ret=0", "bad signal in 'mask has'"},
      {"sigaction:raise=SIGFOO", "bad signal 'SIGFOO'"},
      {"sigaction:raise=0", "bad signal '0'"},
      {"sigaction:raise=SIGRTMAX+1", "bad signal 'SIGRTMAX+1'"},
      {"sigaction:raise+=1", "only '=' sets"},
      {"sigaction:raise=SIGUSR1,raise=SIGUSR2", "second raise"},
      {"sysconf:rerun", "function is given no routine, so no 'rerun'"},
      {"pthread_once:rerun=1", "unknown field 'rerun'"},
      {"pthread_once:ret=0,rerun", "ret skips the call, so nothing can rerun"},
      {"pthread_self:ret=0", "bad return value '0'"},
      {"pthread_self:ret=mian", "bad return value 'mian'"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_FALSE(parse(c.text, &message)) << c.text;
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.text << " -> " << message;
    // Each message must stay on one line.
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

TEST(FaultRules, EmptyTextHasNoRules) {
  EXPECT_TRUE(parse(""));
  EXPECT_EQ(rules.count, 0);
  // Text made only of separators and blanks also yields no rules.
  EXPECT_TRUE(parse(" ; ;"));
  EXPECT_EQ(rules.count, 0);
}

TEST(FaultRules, NewlinesSeparateRulesToo) {
  // A newline splits rules just as ";" does, and ";" followed by a newline makes no empty rule.
  // difftime's ret=2 is read as the real 2.0.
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
  // The SIGUSR2 rule has no ret, so the call goes ahead (returning is null), and one action is
  // left for after it.
  Firing f = rules.fire(f_sigaction, true, SIGUSR2);
  EXPECT_EQ(f.returning, nullptr);
  ASSERT_EQ(f.after_count, 1);
  // errno is cleared first so the check shows that after_call set it.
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
  // value-=5 takes 3 to -2.
  int value = 3;
  rules.fire(f_sem_getvalue, false, 0).after_call(&value);
  EXPECT_EQ(value, -2);

  struct sched_param param = {};
  rules.fire(f_sched_getparam, true, 0).after_call(&param);
  EXPECT_EQ(param.sched_priority, 99);

  struct timespec ts = {100, 5};
  // The clock_gettime rule is restricted to CLOCK_REALTIME, so the CLOCK_MONOTONIC call is left
  // alone. The REALTIME call then takes sec from 100 to 110 and sets nsec to 7.
  rules.fire(f_clock_gettime, true, CLOCK_MONOTONIC).after_call(&ts);
  EXPECT_EQ(ts.tv_sec, 100);
  rules.fire(f_clock_gettime, true, CLOCK_REALTIME).after_call(&ts);
  EXPECT_EQ(ts.tv_sec, 110);
  EXPECT_EQ(ts.tv_nsec, 7);

  struct timeval tv = {50, 1};
  // sec-=1 takes 50 to 49, and usec=42 replaces 1.
  rules.fire(f_gettimeofday, false, 0).after_call(&tv);
  EXPECT_EQ(tv.tv_sec, 49);
  EXPECT_EQ(tv.tv_usec, 42);

  // An itimerspec lists it_interval before it_value, so interval is {1,2} and value is {5,6}. Only
  // value.sec (to 3) and interval.nsec (to 9) change, and the fields not named keep 6 and 1.
  struct itimerspec its = {{1, 2}, {5, 6}};
  rules.fire(f_timer_settime, false, 0).after_call(&its);
  EXPECT_EQ(its.it_value.tv_sec, 3);
  EXPECT_EQ(its.it_value.tv_nsec, 6);
  EXPECT_EQ(its.it_interval.tv_sec, 1);
  EXPECT_EQ(its.it_interval.tv_nsec, 9);

  // No output (an old value not asked for) is not written.
  rules.fire(f_timer_settime, false, 0).after_call(nullptr);
}

TEST(FaultRules, ReadsMaskFiltersRaisesThreadsAndReruns) {
  // Blanks inside the brackets are ignored. "mask has 19" is kept as the number 19, which the test
  // expects to equal SIGSTOP. "main" and "created" become THREAD_MAIN and THREAD_CREATED, and
  // rerun may stand without a value or a ret.
  ASSERT_TRUE(parse("sigaction(SIGABRT)[ mask  has SIGKILL ]#2:ret=-1,raise=SIGUSR1;"
                    "sigprocmask[mask has 19]:errno=EPERM;pthread_self#1:ret=main;"
                    "pthread_self:ret=created;pthread_once#2:rerun;sysconf:raise=SIGRTMIN+1"));
  ASSERT_EQ(rules.count, 6);
  const Rule& a = rules.rule[0];
  EXPECT_EQ(a.arg, SIGABRT);
  EXPECT_TRUE(a.has_mask);
  EXPECT_EQ(a.mask_signal, SIGKILL);
  EXPECT_EQ(a.nth, 2u);
  EXPECT_EQ(a.ret, -1);
  EXPECT_EQ(a.raise_signal, SIGUSR1);
  EXPECT_FALSE(rules.rule[1].has_arg);
  EXPECT_EQ(rules.rule[1].mask_signal, SIGSTOP);
  EXPECT_EQ(rules.rule[2].ret, THREAD_MAIN);
  EXPECT_EQ(rules.rule[2].nth, 1u);
  EXPECT_EQ(rules.rule[3].ret, THREAD_CREATED);
  EXPECT_TRUE(rules.rule[4].rerun);
  EXPECT_FALSE(rules.rule[4].has_ret);
  EXPECT_EQ(rules.rule[5].raise_signal, SIGRTMIN + 1);
  EXPECT_FALSE(rules.rule[0].rerun);
  EXPECT_FALSE(rules.rule[5].has_mask);
}

// Only calls whose mask holds the signal match, and only they are counted.
TEST(FaultRules, MaskFilterActsOnCallsWhoseMaskHoldsTheSignal) {
  // The sigprocmask rule has no argument and no call number, so every call whose mask holds
  // SIGSTOP acts, whatever its how argument.
  ASSERT_TRUE(parse("sigaction(SIGABRT)[mask has SIGKILL]#2:ret=-1;sigprocmask[mask has SIGSTOP]:ret=-2"));
  sigset_t empty, kill_only, stop_only, both;
  sigemptyset(&empty);
  sigemptyset(&kill_only);
  sigaddset(&kill_only, SIGKILL);
  sigemptyset(&stop_only);
  sigaddset(&stop_only, SIGSTOP);
  sigemptyset(&both);
  sigaddset(&both, SIGKILL);
  sigaddset(&both, SIGSTOP);
  struct {
    int function;
    int signal;
    const sigset_t* mask;
    const Rule* acts;
  } calls[] = {
      {f_sigaction, SIGABRT, &empty, nullptr},
      {f_sigaction, SIGABRT, nullptr, nullptr},  // reads the old action only
      {f_sigaction, SIGABRT, &stop_only, nullptr},
      {f_sigaction, SIGUSR1, &kill_only, nullptr},   // another signal
      {f_sigaction, SIGABRT, &kill_only, nullptr},   // first match
      {f_sigaction, SIGABRT, &both, &rules.rule[0]}, // second match
      {f_sigaction, SIGABRT, &kill_only, nullptr},   // third
      {f_sigprocmask, SIG_BLOCK, &kill_only, nullptr},
      {f_sigprocmask, SIG_BLOCK, &stop_only, &rules.rule[1]},
      {f_sigprocmask, SIG_SETMASK, &both, &rules.rule[1]},
      {f_sigprocmask, SIG_SETMASK, nullptr, nullptr},
  };
  int n = 0;
  for (const auto& c : calls) {
    EXPECT_EQ(rules.fire(c.function, true, c.signal, c.mask).returning, c.acts) << "call " << n;
    ++n;
  }
  // seen counts only the calls that matched argument and mask: 3 for rule 0 and 2 for rule 1.
  EXPECT_EQ(rules.rule[0].seen, 3u);
  EXPECT_EQ(rules.rule[1].seen, 2u);
}

namespace {
// before_call sends each signal through the function it is given. record_raise only notes the
// signal, so the order can be checked without any signal being delivered. raised holds up to 8.
int raised[8];
int raised_count;
int record_raise(int signal) {
  raised[raised_count++] = signal;
  return 0;
}
}  // namespace

// Every acting rule raises its signal before the call, whether the call is
// made or its result is made up; rules that do not act raise nothing.
TEST(FaultRules, RaisesBeforeTheCallInRuleOrder) {
  // The first call, with argument 1, is the first call of rule 2, so rule 2 returns 7 and raises
  // SIGALRM ahead of rules 1 and 3. Rule 4 wants argument 2, and rule 0 raises nothing. On the
  // second call, with argument 3, only rule 3 still acts: rule 1 wants argument 1, and rule 2
  // fired on call 1 only.
  ASSERT_TRUE(parse("sysconf:errno=EPERM;sysconf(1):raise=SIGUSR2;sysconf#1:raise=SIGALRM,ret=7;"
                    "sysconf:raise=SIGUSR1;sysconf(2):raise=SIGTERM"));
  raised_count = 0;
  Firing first = rules.fire(f_sysconf, true, 1);
  ASSERT_EQ(first.returning, &rules.rule[2]);
  first.before_call(record_raise);
  ASSERT_EQ(raised_count, 3);
  EXPECT_EQ(raised[0], SIGALRM);  // the returning rule first, then the others in order
  EXPECT_EQ(raised[1], SIGUSR2);
  EXPECT_EQ(raised[2], SIGUSR1);

  raised_count = 0;
  Firing second = rules.fire(f_sysconf, true, 3);
  EXPECT_EQ(second.returning, nullptr);
  second.before_call(record_raise);
  ASSERT_EQ(raised_count, 1);
  EXPECT_EQ(raised[0], SIGUSR1);
  EXPECT_FALSE(second.rerun());
}

// With #2, rerun is true on the second call alone, not on the first or third.
TEST(FaultRules, RerunOnlyOnTheChosenCall) {
  ASSERT_TRUE(parse("pthread_once#2:rerun"));
  EXPECT_FALSE(rules.fire(f_pthread_once, false, 0).rerun());
  EXPECT_TRUE(rules.fire(f_pthread_once, false, 0).rerun());
  EXPECT_FALSE(rules.fire(f_pthread_once, false, 0).rerun());
}
