// The fault language of POSIXRT_FAULTS (tests/README.md): parsing the rules
// and deciding, call by call, which of them act. Kept apart from the
// interposed functions so that the host's unit tests can drive it directly.
//
// Like the rest of the fault library it uses the C library alone.
#ifndef POSIXRT_FAULTLIB_RULES_H
#define POSIXRT_FAULTLIB_RULES_H

#include <signal.h>

namespace faultlib {

// thread: a thread ID (pthread_self), chosen by name, since no number a case
// could write is an ID on every target.
enum class ReturnKind { none, integer, pointer, real, thread };

// The thread IDs "ret=" can name for a function returning one.
enum ThreadChoice {
    THREAD_MAIN = 1,   // the process's initial thread
    THREAD_CREATED = 2 // the thread of the latest pthread_create that succeeded
};

// The output of a function that a field action may overwrite.
enum OutputKind {
    OUT_NONE,
    OUT_INT,        // int * (attribute getters, sem_getvalue, wait's status)
    OUT_SCHED,      // struct sched_param *
    OUT_TIMESPEC,   // struct timespec *
    OUT_TIMEVAL,    // struct timeval *
    OUT_ITIMERSPEC  // struct itimerspec *
};

struct FunctionInfo {
    const char *name;
    ReturnKind returns;
    bool integral_first;  // its first argument can be selected by (ARG)
    OutputKind out;
    int out_index;        // which argument is the output
    bool masked;          // it hands over a signal mask that "[mask has SIG]" reads
    bool reruns;          // it is given a routine that "rerun" calls once more
};

enum class Field { value, priority, sec, nsec, usec, value_sec, value_nsec, interval_sec, interval_nsec };
enum class FieldOp { set, add, subtract };

struct FieldAction {
    Field field;
    FieldOp op;
    long long amount;
};

constexpr int max_fields = 4;
constexpr int max_rules = 64;

struct Rule {
    int function;
    OutputKind out;     // what the field actions write into
    bool has_arg;
    long long arg;
    bool has_mask;      // acts only on calls whose mask holds mask_signal
    int mask_signal;
    unsigned long nth;  // 0: every matching call
    bool has_ret;
    long long ret;      // integer results; 0 for a null pointer; a ThreadChoice
    double ret_real;    // difftime
    bool has_errno;
    int errno_value;
    int field_count;
    FieldAction fields[max_fields];
    int raise_signal;   // 0: none; else raised before the call (or the returned value)
    bool rerun;         // after the real call, call its routine once more
    unsigned long seen; // matching calls so far
};

struct ParseError {
    char message[256];
};

// The rules that act on one call.
struct Firing {
    const Rule *returning = nullptr;  // the call is not made; this rule's value is returned
    const Rule *after[max_rules];     // the call is made, then these act
    int after_count = 0;

    // Raises the signals of the acting rules, in their order, with the C
    // library's own raise (never the interposed one, whose rules must not
    // see the library's calls).
    void before_call(int (*raise_signal)(int)) const;

    // Applies the field actions to the output at out (when not null), then
    // the errno actions.
    void after_call(void *out) const;

    // Whether an acting rule asks for the call's routine to run once more.
    bool rerun() const;
};

// No member initializers: the library's set lives in static storage, zeroed
// before any constructor runs, and must not be reset by a dynamic
// initializer after the rules were read.
struct RuleSet {
    Rule rule[max_rules];
    int count;
    const FunctionInfo *functions;
    // Tells whether a signal is in a set, for "[mask has SIG]"; the library
    // hands in the C library's own sigismember, for the same reason as the
    // raise of before_call.
    int (*is_member)(const sigset_t *, int);

    // Reads text; on failure fills error with one line naming the fault.
    bool parse(const char *text, const FunctionInfo *infos, int info_count, ParseError &error);

    // Counts the call against every rule of its function and tells which act.
    // mask is the signal mask the call hands over (null when it has none).
    Firing fire(int function, bool has_first, long long first, const sigset_t *mask = nullptr);
};

// The value of a symbolic name (a signal, errno, clock, sysconf name,
// scheduling policy, thread attribute constant); false when unknown.
bool symbol_value(const char *name, int length, long long &value);

} // namespace faultlib

#endif
