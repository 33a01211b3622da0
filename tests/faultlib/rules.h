// The fault language of POSIXRT_FAULTS (tests/README.md): parsing the rules
// and deciding, call by call, which of them act. Kept apart from the
// interposed functions so that the host's unit tests can drive it directly.
//
// Like the rest of the fault library it uses the C library alone.
#ifndef POSIXRT_FAULTLIB_RULES_H
#define POSIXRT_FAULTLIB_RULES_H

namespace faultlib {

enum class ReturnKind { none, integer, pointer, real };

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
};

enum class Field { value, priority, sec, nsec, usec, value_sec, value_nsec, interval_sec, interval_nsec };
enum class FieldOp { set, add, subtract };

struct FieldAction {
    Field field;
    FieldOp op;
    long long amount;
};

constexpr int max_fields = 4;
constexpr int max_rules = 32;

struct Rule {
    int function;
    OutputKind out;     // what the field actions write into
    bool has_arg;
    long long arg;
    unsigned long nth;  // 0: every matching call
    bool has_ret;
    long long ret;      // integer results; 0 for a null pointer
    double ret_real;    // difftime
    bool has_errno;
    int errno_value;
    int field_count;
    FieldAction fields[max_fields];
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

    // Applies the field actions to the output at out (when not null), then
    // the errno actions.
    void after_call(void *out) const;
};

// No member initializers: the library's set lives in static storage, zeroed
// before any constructor runs, and must not be reset by a dynamic
// initializer after the rules were read.
struct RuleSet {
    Rule rule[max_rules];
    int count;
    const FunctionInfo *functions;

    // Reads text; on failure fills error with one line naming the fault.
    bool parse(const char *text, const FunctionInfo *infos, int info_count, ParseError &error);

    // Counts the call against every rule of its function and tells which act.
    Firing fire(int function, bool has_first, long long first);
};

// The value of a symbolic name (a signal, errno, clock, sysconf name,
// scheduling policy, thread attribute constant); false when unknown.
bool symbol_value(const char *name, int length, long long &value);

} // namespace faultlib

#endif
