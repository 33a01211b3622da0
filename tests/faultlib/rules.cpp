/*
 * Parses a text of fault rules into a RuleSet and, for each intercepted call, picks the rules that
 * fire and carries out their effects. RuleSet::parse splits the text into rules, and parse_rule
 * reads each one as a function name, an optional (ARG) filter on an integral first argument, an
 * optional [mask has SIG] filter, an optional #N call number, then ':' and comma-separated
 * actions. Names of signals, error numbers, clocks and sysconf keys resolve through a table built
 * from this target's headers, and SIGRTMIN and SIGRTMAX offsets are computed at run time.
 * RuleSet::fire matches rules against one call and counts those matches atomically. It returns a
 * Firing, whose before_call raises the rules' signals, rerun reports a rerun request and
 * after_call edits the output and sets errno.
 */
#include "rules.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace faultlib {

namespace {

// Pairs a name with its value, widened to long long so that any of the constants below fits.
struct Symbol {
    const char *name;
    long long value;
};

// The # operator stringizes the argument before it is expanded, so SYM(SIGUSR1) yields the text
// "SIGUSR1" paired with its numeric value.
#define SYM(name) {#name, (long long)(name)}

// Values come from this target's headers, so a case names SIGUSR1 or
// _SC_MONOTONIC_CLOCK and gets the right number everywhere.
const Symbol symbols[] = {
    // signals
    SYM(SIGHUP), SYM(SIGINT), SYM(SIGQUIT), SYM(SIGILL), SYM(SIGTRAP), SYM(SIGABRT), SYM(SIGBUS),
    SYM(SIGFPE), SYM(SIGKILL), SYM(SIGUSR1), SYM(SIGSEGV), SYM(SIGUSR2), SYM(SIGPIPE),
    SYM(SIGALRM), SYM(SIGTERM), SYM(SIGCHLD), SYM(SIGCONT), SYM(SIGSTOP),
    SYM(SIGTSTP), SYM(SIGTTIN), SYM(SIGTTOU), SYM(SIGURG), SYM(SIGXCPU), SYM(SIGXFSZ),
    SYM(SIGVTALRM), SYM(SIGPROF), SYM(SIGWINCH), SYM(SIGPOLL), SYM(SIGPWR), SYM(SIGSYS),
#ifdef SIGSTKFLT
    // MIPS has no stack-fault signal (its number belongs to SIGEMT there).
    SYM(SIGSTKFLT),
#endif
    SYM(SIG_BLOCK), SYM(SIG_UNBLOCK), SYM(SIG_SETMASK),
    // error numbers
    SYM(EPERM), SYM(ENOENT), SYM(ESRCH), SYM(EINTR), SYM(EIO), SYM(ENXIO), SYM(E2BIG),
    SYM(ENOEXEC), SYM(EBADF), SYM(ECHILD), SYM(EAGAIN), SYM(ENOMEM), SYM(EACCES), SYM(EFAULT),
    SYM(EBUSY), SYM(EEXIST), SYM(ENODEV), SYM(ENOTDIR), SYM(EISDIR), SYM(EINVAL), SYM(ENFILE),
    SYM(EMFILE), SYM(ENOSPC), SYM(ESPIPE), SYM(EROFS), SYM(EPIPE), SYM(EDOM), SYM(ERANGE),
    SYM(EDEADLK), SYM(ENAMETOOLONG), SYM(ENOSYS), SYM(ENOTSUP), SYM(EOPNOTSUPP),
    SYM(ETIMEDOUT), SYM(EOVERFLOW), SYM(ECANCELED), SYM(EMSGSIZE), SYM(EWOULDBLOCK),
    // clocks and timers
    SYM(CLOCK_REALTIME), SYM(CLOCK_MONOTONIC), SYM(CLOCK_PROCESS_CPUTIME_ID),
    SYM(CLOCK_THREAD_CPUTIME_ID), SYM(TIMER_ABSTIME),
    // sysconf names
    SYM(_SC_ASYNCHRONOUS_IO), SYM(_SC_MONOTONIC_CLOCK), SYM(_SC_CLOCK_SELECTION),
    SYM(_SC_CPUTIME), SYM(_SC_THREAD_CPUTIME), SYM(_SC_TIMERS), SYM(_SC_TIMER_MAX),
    SYM(_SC_DELAYTIMER_MAX), SYM(_SC_REALTIME_SIGNALS), SYM(_SC_RTSIG_MAX),
    SYM(_SC_SIGQUEUE_MAX), SYM(_SC_SEMAPHORES), SYM(_SC_SEM_NSEMS_MAX), SYM(_SC_SEM_VALUE_MAX),
    SYM(_SC_MESSAGE_PASSING), SYM(_SC_MQ_OPEN_MAX), SYM(_SC_MQ_PRIO_MAX),
    SYM(_SC_PRIORITY_SCHEDULING), SYM(_SC_THREADS), SYM(_SC_THREAD_PRIORITY_SCHEDULING),
    SYM(_SC_THREAD_PROCESS_SHARED), SYM(_SC_THREAD_ATTR_STACKSIZE), SYM(_SC_THREAD_SAFE_FUNCTIONS),
    SYM(_SC_THREAD_PRIO_INHERIT), SYM(_SC_THREAD_PRIO_PROTECT), SYM(_SC_BARRIERS),
    SYM(_SC_SPIN_LOCKS), SYM(_SC_READER_WRITER_LOCKS), SYM(_SC_TIMEOUTS), SYM(_SC_FSYNC),
    SYM(_SC_SYNCHRONIZED_IO), SYM(_SC_AIO_MAX), SYM(_SC_AIO_LISTIO_MAX), SYM(_SC_VERSION),
    SYM(_SC_PAGESIZE), SYM(_SC_CLK_TCK), SYM(_SC_OPEN_MAX), SYM(_SC_NPROCESSORS_ONLN),
    // scheduling policies
    SYM(SCHED_OTHER), SYM(SCHED_FIFO), SYM(SCHED_RR),
    // thread and synchronization attribute values
    SYM(PTHREAD_CREATE_JOINABLE), SYM(PTHREAD_CREATE_DETACHED), SYM(PTHREAD_INHERIT_SCHED),
    SYM(PTHREAD_EXPLICIT_SCHED), SYM(PTHREAD_SCOPE_SYSTEM), SYM(PTHREAD_SCOPE_PROCESS),
    SYM(PTHREAD_PROCESS_PRIVATE), SYM(PTHREAD_PROCESS_SHARED), SYM(PTHREAD_MUTEX_NORMAL),
    SYM(PTHREAD_MUTEX_ERRORCHECK), SYM(PTHREAD_MUTEX_RECURSIVE), SYM(PTHREAD_MUTEX_DEFAULT),
    SYM(PTHREAD_CANCEL_ENABLE), SYM(PTHREAD_CANCEL_DISABLE), SYM(PTHREAD_CANCEL_DEFERRED),
    SYM(PTHREAD_CANCEL_ASYNCHRONOUS),
    // file flags (aio_fsync's operation)
    SYM(O_SYNC), SYM(O_DSYNC),
};

#undef SYM

// Compares a piece that is not NUL-terminated with a C string; the lengths must match exactly, so
// a piece "value.sec" of length 9 never matches "value".
bool same(const char *a, int length, const char *b)
{
    return (int)strlen(b) == length && strncmp(a, b, length) == 0;
}

// Formats "what 'text' in rule 'rule'" into error.message; snprintf truncates anything longer than
// the buffer.
void fail(ParseError &error, const char *what, const char *text, int length, const char *rule,
          int rule_length)
{
    snprintf(error.message, sizeof error.message, "%s '%.*s' in rule '%.*s'", what, length, text,
             rule_length, rule);
}

// Only space, tab and newline count, so a carriage return stays part of a word.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Narrows [begin, end) in place; a range of blanks only ends with begin equal to end.
void trim(const char *&begin, const char *&end)
{
    while (begin < end && is_space(*begin))
        ++begin;
    while (end > begin && is_space(end[-1]))
        --end;
}

// A whole number (decimal, 0x hexadecimal, signed) or a symbolic name.
bool integer_value(const char *begin, const char *end, long long &value)
{
    trim(begin, end);
    if (begin == end)
        return false;
    // A leading digit or sign goes to strtoll with base 0, which also reads a leading 0 as octal:
    // "010" gives 8 and "0x10" gives 16.
    if ((*begin >= '0' && *begin <= '9') || *begin == '-' || *begin == '+') {
        char buffer[64];
        int length = (int)(end - begin);
        // The piece is copied only to NUL-terminate it; 63 characters is the longest accepted.
        if (length >= (int)sizeof buffer)
            return false;
        memcpy(buffer, begin, length);
        buffer[length] = '\0';
        char *stop = nullptr;
        errno = 0;
        value = strtoll(buffer, &stop, 0);
        // Rejects an overflow (errno set to ERANGE) and trailing text: "12x" stops at 'x'.
        // Trailing spaces were already trimmed away.
        return errno == 0 && *stop == '\0';
    }
    // Anything else, such as "ETIMEDOUT" or "SIGRTMIN+1", is looked up as a name.
    return symbol_value(begin, (int)(end - begin), value);
}

// Reads the return value of a function returning a real number; the whole trimmed text must parse,
// so "6.5" passes and "6.5s" fails.
bool real_value(const char *begin, const char *end, double &value)
{
    trim(begin, end);
    char buffer[64];
    int length = (int)(end - begin);
    if (length == 0 || length >= (int)sizeof buffer)
        return false;
    memcpy(buffer, begin, length);
    buffer[length] = '\0';
    char *stop = nullptr;
    value = strtod(buffer, &stop);
    return *stop == '\0';
}

// A signal of this system, by name or number.
bool signal_value(const char *begin, const char *end, int &signal)
{
    long long value = 0;
    // Accepts 1 to SIGRTMAX. Zero is refused, so a stored signal of 0 can mean that no raise or
    // mask signal was given.
    if (!integer_value(begin, end, value) || value < 1 || value > SIGRTMAX)
        return false;
    signal = (int)value;
    return true;
}

// A field key is valid only for functions whose output kind equals out, which is why "sec" appears
// twice: once for timespec and once for timeval.
struct FieldName {
    const char *name;
    Field field;
    OutputKind out;
};

const FieldName field_names[] = {
    {"value", Field::value, OUT_INT},
    {"priority", Field::priority, OUT_SCHED},
    {"sec", Field::sec, OUT_TIMESPEC},
    {"nsec", Field::nsec, OUT_TIMESPEC},
    {"sec", Field::sec, OUT_TIMEVAL},
    {"usec", Field::usec, OUT_TIMEVAL},
    {"value.sec", Field::value_sec, OUT_ITIMERSPEC},
    {"value.nsec", Field::value_nsec, OUT_ITIMERSPEC},
    {"interval.sec", Field::interval_sec, OUT_ITIMERSPEC},
    {"interval.nsec", Field::interval_nsec, OUT_ITIMERSPEC},
};

// One action of a rule: "key=value", "key+=value" or "key-=value".
bool parse_action(const char *begin, const char *end, const FunctionInfo &info, Rule &rule,
                  const char *rule_text, int rule_length, ParseError &error)
{
    trim(begin, end);
    // "rerun" is a bare word with no '=' and is allowed only for functions flagged reruns.
    if (same(begin, (int)(end - begin), "rerun")) {
        if (!info.reruns) {
            fail(error, "function is given no routine, so no", begin, (int)(end - begin),
                 rule_text, rule_length);
            return false;
        }
        rule.rerun = true;
        return true;
    }
    // Splits at the first '='. For "nsec+=5" the key is "nsec+" until the check below strips the
    // operator.
    const char *equals = begin;
    while (equals < end && *equals != '=')
        ++equals;
    if (equals == end || equals == begin) {
        fail(error, "malformed action", begin, (int)(end - begin), rule_text, rule_length);
        return false;
    }
    const char *key_end = equals;
    FieldOp op = FieldOp::set;
    // A '+' or '-' directly before '=' selects the operator and is removed from the key, so "sec
    // -= 1" subtracts 1 from "sec".
    if (key_end[-1] == '+' || key_end[-1] == '-') {
        op = key_end[-1] == '+' ? FieldOp::add : FieldOp::subtract;
        --key_end;
    }
    const char *key = begin;
    const char *key_stop = key_end;
    trim(key, key_stop);
    int key_length = (int)(key_stop - key);
    const char *value = equals + 1;

    // ret, errno and raise are plain assignments; "errno+=1" is refused here.
    if (same(key, key_length, "ret") || same(key, key_length, "errno") ||
        same(key, key_length, "raise")) {
        if (op != FieldOp::set) {
            fail(error, "only '=' sets", begin, (int)(end - begin), rule_text, rule_length);
            return false;
        }
    }
    if (same(key, key_length, "ret")) {
        if (rule.has_ret) {
            fail(error, "second ret", begin, (int)(end - begin), rule_text, rule_length);
            return false;
        }
        rule.has_ret = true;
        bool ok = false;
        switch (info.returns) {
        case ReturnKind::none:
            fail(error, "function returns nothing, so no", key, key_length, rule_text, rule_length);
            return false;
        // A pointer return can only be forced to null; "null" and "0" both store 0.
        case ReturnKind::pointer: {
            const char *v = value;
            const char *v_end = end;
            trim(v, v_end);
            ok = same(v, (int)(v_end - v), "null") || same(v, (int)(v_end - v), "0");
            rule.ret = 0;
            break;
        }
        case ReturnKind::real:
            ok = real_value(value, end, rule.ret_real);
            break;
        case ReturnKind::integer:
            ok = integer_value(value, end, rule.ret);
            break;
        // A thread return takes the words main or created, stored as the THREAD_MAIN or
        // THREAD_CREATED markers instead of a real thread id.
        case ReturnKind::thread: {
            const char *v = value;
            const char *v_end = end;
            trim(v, v_end);
            if (same(v, (int)(v_end - v), "main")) {
                rule.ret = THREAD_MAIN;
                ok = true;
            } else if (same(v, (int)(v_end - v), "created")) {
                rule.ret = THREAD_CREATED;
                ok = true;
            }
            break;
        }
        }
        // Any other text, including an empty value after '=', fails here.
        if (!ok) {
            fail(error, "bad return value", value, (int)(end - value), rule_text, rule_length);
            return false;
        }
        return true;
    }
    // The error number may be numeric or a name such as EINVAL, and it is narrowed to int.
    if (same(key, key_length, "errno")) {
        long long number = 0;
        if (!integer_value(value, end, number)) {
            fail(error, "unknown error number", value, (int)(end - value), rule_text, rule_length);
            return false;
        }
        rule.has_errno = true;
        rule.errno_value = (int)number;
        return true;
    }
    if (same(key, key_length, "raise")) {
        // Because 0 means that no raise is set, a second raise in one rule is detected.
        if (rule.raise_signal != 0) {
            fail(error, "second raise", begin, (int)(end - begin), rule_text, rule_length);
            return false;
        }
        if (!signal_value(value, end, rule.raise_signal)) {
            fail(error, "bad signal", value, (int)(end - value), rule_text, rule_length);
            return false;
        }
        return true;
    }
    // Only entries for this function's output kind are tried. For an itimerspec output
    // "value.sec=5" matches, while a bare "sec" finds no entry and is reported as unknown.
    for (const FieldName &candidate : field_names) {
        if (candidate.out != info.out || !same(key, key_length, candidate.name))
            continue;
        // A rule holds at most max_fields field actions. The slot is claimed before its value is
        // read, but a bad value rejects the whole rule anyway.
        if (rule.field_count == max_fields) {
            fail(error, "too many fields", begin, (int)(end - begin), rule_text, rule_length);
            return false;
        }
        FieldAction &action = rule.fields[rule.field_count++];
        action.field = candidate.field;
        action.op = op;
        if (!integer_value(value, end, action.amount)) {
            fail(error, "bad field value", value, (int)(end - value), rule_text, rule_length);
            return false;
        }
        return true;
    }
    // The key matched none of the fixed words and no field of this output kind.
    fail(error, "unknown field", key, key_length, rule_text, rule_length);
    return false;
}

// skip_word and skip_spaces split the mask filter into words, stopping at the filter's ']' rather
// than at the end of the rule.
const char *skip_word(const char *p, const char *end)
{
    while (p < end && !is_space(*p))
        ++p;
    return p;
}

const char *skip_spaces(const char *p, const char *end)
{
    while (p < end && is_space(*p))
        ++p;
    return p;
}

// "[mask has SIG]", p at the '[': on success p is left after the ']'.
bool parse_mask_filter(const char *&p, const char *end, const FunctionInfo &info, Rule &rule,
                       const char *rule_text, int rule_length, ParseError &error)
{
    // The filter ends at the first ']'. "[mask has SIGKILL]" stores SIGKILL's number as
    // mask_signal.
    const char *close = p;
    while (close < end && *close != ']')
        ++close;
    if (close == end) {
        fail(error, "unclosed '['", p, (int)(end - p), rule_text, rule_length);
        return false;
    }
    const char *filter = p + 1;
    int filter_length = (int)(close - filter);
    // Only functions flagged masked take a signal set that fire can test.
    if (!info.masked) {
        fail(error, "no [mask ...] for a function that is given no signal mask:", info.name,
             (int)strlen(info.name), rule_text, rule_length);
        return false;
    }
    const char *word = skip_spaces(filter, close);
    const char *word_end = skip_word(word, close);
    const char *verb = skip_spaces(word_end, close);
    const char *verb_end = skip_word(verb, close);
    if (!same(word, (int)(word_end - word), "mask") || !same(verb, (int)(verb_end - verb), "has")) {
        fail(error, "expected 'mask has SIG' in", filter, filter_length, rule_text, rule_length);
        return false;
    }
    // Everything after "has" up to the ']' is the signal; signal_value trims it, so "[mask has
    // SIGUSR2 ]" works.
    if (!signal_value(verb_end, close, rule.mask_signal)) {
        fail(error, "bad signal in", filter, filter_length, rule_text, rule_length);
        return false;
    }
    rule.has_mask = true;
    // Leaves p after the ']' so that parse_rule can look for '#' or ':' next.
    p = close + 1;
    return true;
}

bool parse_rule(const char *begin, const char *end, const FunctionInfo *infos, int info_count,
                Rule &rule, ParseError &error)
{
    const char *rule_text = begin;
    int rule_length = (int)(end - begin);
    // Zeroing leaves every has_ flag false, nth 0 (every matching call), no raise, no fields and
    // the seen counter at 0.
    memset(&rule, 0, sizeof rule);

    const char *p = begin;
    // The name is a run of identifier characters. A space before '(' ends it there, and the rule
    // then fails at the ':' check.
    while (p < end && (*p == '_' || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
                       (*p >= '0' && *p <= '9')))
        ++p;
    if (p == begin) {
        fail(error, "no function name", begin, rule_length, rule_text, rule_length);
        return false;
    }
    rule.function = -1;
    // A linear scan over the function table; if two entries shared a name, the later one would
    // win.
    for (int i = 0; i < info_count; ++i)
        if (same(begin, (int)(p - begin), infos[i].name))
            rule.function = i;
    if (rule.function < 0) {
        fail(error, "unknown function", begin, (int)(p - begin), rule_text, rule_length);
        return false;
    }
    const FunctionInfo &info = infos[rule.function];
    // The output kind is copied into the rule so that after_call can apply fields without the
    // function table.
    rule.out = info.out;

    if (p < end && *p == '(') {
        const char *close = p;
        while (close < end && *close != ')')
            ++close;
        if (close == end) {
            fail(error, "unclosed '('", p, (int)(end - p), rule_text, rule_length);
            return false;
        }
        // (ARG) is allowed only where the first argument is integral, because fire compares it
        // with that argument, as in "clock_gettime(CLOCK_REALTIME): ...".
        if (!info.integral_first) {
            fail(error, "no (ARG) for a function whose first argument is not a number:", begin,
                 (int)(p - begin), rule_text, rule_length);
            return false;
        }
        if (!integer_value(p + 1, close, rule.arg)) {
            fail(error, "unknown name", p + 1, (int)(close - p - 1), rule_text, rule_length);
            return false;
        }
        rule.has_arg = true;
        p = close + 1;
    }
    if (p < end && *p == '[') {
        if (!parse_mask_filter(p, end, info, rule, rule_text, rule_length, error))
            return false;
    }
    // "#3" fires only on the third call that passes the other filters. N must be at least 1, since
    // 0 means every call.
    if (p < end && *p == '#') {
        const char *colon = p;
        while (colon < end && *colon != ':')
            ++colon;
        long long nth = 0;
        if (!integer_value(p + 1, colon, nth) || nth < 1) {
            fail(error, "bad call number", p, (int)(colon - p), rule_text, rule_length);
            return false;
        }
        rule.nth = (unsigned long)nth;
        p = colon;
    }
    if (p == end || *p != ':') {
        fail(error, "expected ':' after", begin, (int)(p - begin), rule_text, rule_length);
        return false;
    }
    ++p;
    if (p == end) {
        fail(error, "no action after", begin, (int)(p - begin), rule_text, rule_length);
        return false;
    }
    // The loop runs while p <= end, so the last piece, whose comma search stops at end, is still
    // parsed. A trailing comma leaves an empty piece that fails as a malformed action.
    while (p <= end) {
        const char *comma = p;
        while (comma < end && *comma != ',')
            ++comma;
        if (!parse_action(p, comma, info, rule, rule_text, rule_length, error))
            return false;
        p = comma + 1;
    }
    // ret replaces the real call, so no output exists to edit and nothing can run again.
    if (rule.has_ret && rule.field_count > 0) {
        fail(error, "ret skips the call, so no field can be set", rule_text, rule_length, rule_text,
             rule_length);
        return false;
    }
    if (rule.has_ret && rule.rerun) {
        fail(error, "ret skips the call, so nothing can rerun", rule_text, rule_length, rule_text,
             rule_length);
        return false;
    }
    return true;
}

// For a current value of 100, add 5 gives 105 and subtract 5 gives 95; set returns the amount and
// ignores the current value.
long long moved(long long current, const FieldAction &action)
{
    switch (action.op) {
    case FieldOp::add:
        return current + action.amount;
    case FieldOp::subtract:
        return current - action.amount;
    case FieldOp::set:
        break;
    }
    return action.amount;
}

// out is reinterpreted according to the rule's output kind. Each result is cast to the field's own
// type, so values beyond that type's range are truncated.
void apply(void *out, OutputKind kind, const FieldAction &action)
{
    switch (kind) {
    case OUT_INT: {
        int *p = (int *)out;
        *p = (int)moved(*p, action);
        return;
    }
    case OUT_SCHED: {
        struct sched_param *p = (struct sched_param *)out;
        p->sched_priority = (int)moved(p->sched_priority, action);
        return;
    }
    case OUT_TIMESPEC: {
        struct timespec *p = (struct timespec *)out;
        if (action.field == Field::sec)
            p->tv_sec = (time_t)moved(p->tv_sec, action);
        else
            p->tv_nsec = (long)moved(p->tv_nsec, action);
        return;
    }
    case OUT_TIMEVAL: {
        struct timeval *p = (struct timeval *)out;
        if (action.field == Field::sec)
            p->tv_sec = (time_t)moved(p->tv_sec, action);
        else
            p->tv_usec = (suseconds_t)moved(p->tv_usec, action);
        return;
    }
    case OUT_ITIMERSPEC: {
        struct itimerspec *p = (struct itimerspec *)out;
        // value_ fields pick it_value and interval_ fields pick it_interval; interval.nsec
        // therefore edits it_interval.tv_nsec.
        struct timespec &t = (action.field == Field::value_sec || action.field == Field::value_nsec)
                                 ? p->it_value
                                 : p->it_interval;
        if (action.field == Field::value_sec || action.field == Field::interval_sec)
            t.tv_sec = (time_t)moved(t.tv_sec, action);
        else
            t.tv_nsec = (long)moved(t.tv_nsec, action);
        return;
    }
    case OUT_NONE:
        return;
    }
}

} // namespace

// The header table is tried first. After that comes SIGRTMIN or SIGRTMAX with an optional offset
// read by integer_value, so "SIGRTMAX-1" gives one less than SIGRTMAX at run time.
bool symbol_value(const char *name, int length, long long &value)
{
    for (const Symbol &symbol : symbols) {
        if (same(name, length, symbol.name)) {
            value = symbol.value;
            return true;
        }
    }
    // The realtime signals are numbered at run time.
    if (length >= 8 && strncmp(name, "SIGRTMIN", 8) == 0) {
        long long offset = 0;
        if (length == 8 || integer_value(name + 8, name + length, offset)) {
            value = SIGRTMIN + offset;
            return true;
        }
    }
    if (length >= 8 && strncmp(name, "SIGRTMAX", 8) == 0) {
        long long offset = 0;
        if (length == 8 || integer_value(name + 8, name + length, offset)) {
            value = SIGRTMAX + offset;
            return true;
        }
    }
    return false;
}

// Rules are separated by ';' or by newlines, and blank pieces are skipped. The first bad rule
// stops parsing with an error message, leaving count at the number of rules accepted before it.
bool RuleSet::parse(const char *text, const FunctionInfo *infos, int info_count, ParseError &error)
{
    // Only the pointer is stored and the array is not copied, so infos must stay valid as long as
    // the rules are used.
    functions = infos;
    count = 0;
    error.message[0] = '\0';
    const char *p = text;
    const char *end = text + strlen(text);
    while (p <= end) {
        const char *semicolon = p;
        while (semicolon < end && *semicolon != ';' && *semicolon != '\n')
            ++semicolon;
        const char *begin = p;
        const char *stop = semicolon;
        trim(begin, stop);
        if (begin < stop) {
            if (count == max_rules) {
                fail(error, "too many rules, from", begin, (int)(stop - begin), begin,
                     (int)(stop - begin));
                return false;
            }
            if (!parse_rule(begin, stop, infos, info_count, rule[count], error))
                return false;
            ++count;
        }
        p = semicolon + 1;
    }
    return true;
}

// Rules are checked in text order against the function index, the first argument and the mask. The
// seen counter rises only for calls that pass these filters, and the atomic add gives concurrent
// calls distinct counts.
Firing RuleSet::fire(int function, bool has_first, long long first, const sigset_t *mask)
{
    Firing firing;
    for (int i = 0; i < count; ++i) {
        Rule &r = rule[i];
        if (r.function != function)
            continue;
        // A rule with (ARG) never fires for a call made without an integral first argument.
        if (r.has_arg && (!has_first || first != r.arg))
            continue;
        // A call without a mask (sigaction only reading the old action) has
        // no signal in it.
        if (r.has_mask &&
            (mask == nullptr || is_member == nullptr || is_member(mask, r.mask_signal) != 1))
            continue;
        unsigned long seen = __atomic_add_fetch(&r.seen, 1, __ATOMIC_RELAXED);
        // When nth is 0, every matching call fires; otherwise only the call whose count equals nth
        // fires.
        if (r.nth != 0 && seen != r.nth)
            continue;
        // Only the first firing ret rule becomes the returning rule, and later ret rules are
        // counted but have no effect. Every firing rule without ret goes to after.
        if (r.has_ret) {
            if (firing.returning == nullptr)
                firing.returning = &r;
        } else {
            firing.after[firing.after_count++] = &r;
        }
    }
    return firing;
}

// Raises the returning rule's signal first, then each after rule's signal in rule order, through
// the function the caller passes in.
void Firing::before_call(int (*raise_signal)(int)) const
{
    if (returning != nullptr && returning->raise_signal != 0)
        raise_signal(returning->raise_signal);
    for (int i = 0; i < after_count; ++i)
        if (after[i]->raise_signal != 0)
            raise_signal(after[i]->raise_signal);
}

// Only after rules are consulted, since parsing refuses ret together with rerun.
bool Firing::rerun() const
{
    for (int i = 0; i < after_count; ++i)
        if (after[i]->rerun)
            return true;
    return false;
}

// Fields are applied in rule order: a later set overrides an earlier one, while adds accumulate. A
// null out skips all fields, but errno is still set, and the last rule that sets errno wins.
void Firing::after_call(void *out) const
{
    for (int i = 0; i < after_count; ++i) {
        if (out == nullptr)
            break;
        for (int f = 0; f < after[i]->field_count; ++f)
            apply(out, after[i]->out, after[i]->fields[f]);
    }
    for (int i = 0; i < after_count; ++i)
        if (after[i]->has_errno)
            errno = after[i]->errno_value;
}

} // namespace faultlib
