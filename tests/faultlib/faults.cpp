// Preloaded into a test program, this library makes chosen C library calls
// misbehave, as POSIXRT_FAULTS describes (tests/README.md), and leaves every
// other call alone. It is how the checks drive the paths of a program that a
// conforming library never takes.
//
// Every interposed function is one line of FAULTLIB_FUNCTIONS; its definition
// carries the prototype of the system's header, so where a header renames a
// function (64-bit time on 32-bit targets) the definition gets the same
// symbol name that the programs link against, and the real function is found
// under that name too.
//
// Built like the suite's programs: C++ without exceptions, RTTI or the C++
// library, linked against the C library alone. The output functions (printf,
// puts, perror, fprintf, strerror, write) are never interposed, so what a
// program prints is always what it asked to print.
#include "rules.h"

#include <aio.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <mqueue.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using namespace faultlib;

// ---- what a function's declaration tells about it -------------------------

template <typename T> struct pointer_trait { static constexpr bool value = false; };
template <typename T> struct pointer_trait<T *> { static constexpr bool value = true; };
template <typename T> struct pointer_trait<T *const> { static constexpr bool value = true; };

template <typename T> struct same_void { static constexpr bool value = false; };
template <> struct same_void<void> { static constexpr bool value = true; };

template <typename T> struct floating { static constexpr bool value = false; };
template <> struct floating<double> { static constexpr bool value = true; };

template <typename R> constexpr ReturnKind return_kind()
{
    if constexpr (same_void<R>::value)
        return ReturnKind::none;
    else if constexpr (pointer_trait<R>::value)
        return ReturnKind::pointer;
    else if constexpr (floating<R>::value)
        return ReturnKind::real;
    else
        return ReturnKind::integer;
}

// Only an integral first argument (a signal, a clock, a pid, a name) can be
// selected by "(ARG)"; pointers and opaque handles cannot.
template <typename... A> struct first_arg { static constexpr bool integral = false; };
template <typename A0, typename... A> struct first_arg<A0, A...> {
    static constexpr bool integral = !pointer_trait<A0>::value;
};

template <typename T> long long first_value(T a)
{
    if constexpr (pointer_trait<T>::value)
        return 0;
    else
        return (long long)a;
}

// Any argument can be asked for, const or not (and function pointers too):
// the pointer goes through an integer so that no qualifier is silently cast
// away. Only an output argument, never const, is ever written through.
template <typename T> void *as_pointer(T a)
{
    if constexpr (pointer_trait<T>::value)
        return (void *)(uintptr_t)a;
    else
        return nullptr;
}

template <typename... A> void *nth_pointer(int n, A... a)
{
    void *found = nullptr;
    int i = 0;
    ((found = (i++ == n) ? as_pointer(a) : found), ...);
    return found;
}

template <typename A0, typename... A> long long first_of(A0 a0, A...) { return first_value(a0); }
inline long long first_of() { return 0; }

template <typename R> R make_return(const Rule &rule)
{
    if constexpr (pointer_trait<R>::value)
        return (R)nullptr;
    else if constexpr (floating<R>::value)
        return (R)rule.ret_real;
    else if constexpr (same_void<R>::value)
        return;
    else
        return (R)rule.ret;
}

// ---- the interposed functions --------------------------------------------

typedef void *(*start_routine)(void *);
typedef void (*plain_routine)(void);

// NAME, output kind, index of the output argument, then the parameter types
// exactly as the system's header declares them.
#define FAULTLIB_FUNCTIONS(X)                                                                     \
    /* signals */                                                                                 \
    X(int, sigaction, OUT_NONE, 0, int, const struct sigaction *, struct sigaction *)             \
    X(int, sigemptyset, OUT_NONE, 0, sigset_t *)                                                  \
    X(int, sigfillset, OUT_NONE, 0, sigset_t *)                                                   \
    X(int, sigaddset, OUT_NONE, 0, sigset_t *, int)                                               \
    X(int, sigdelset, OUT_NONE, 0, sigset_t *, int)                                               \
    X(int, sigismember, OUT_NONE, 0, const sigset_t *, int)                                       \
    X(int, sigprocmask, OUT_NONE, 0, int, const sigset_t *, sigset_t *)                           \
    X(int, sigpending, OUT_NONE, 0, sigset_t *)                                                   \
    X(int, sigtimedwait, OUT_NONE, 0, const sigset_t *, siginfo_t *, const struct timespec *)     \
    X(int, sighold, OUT_NONE, 0, int)                                                             \
    X(int, sigrelse, OUT_NONE, 0, int)                                                            \
    X(int, sigignore, OUT_NONE, 0, int)                                                           \
    X(int, raise, OUT_NONE, 0, int)                                                               \
    X(int, kill, OUT_NONE, 0, pid_t, int)                                                         \
    X(int, pthread_sigmask, OUT_NONE, 0, int, const sigset_t *, sigset_t *)                       \
    X(int, pthread_kill, OUT_NONE, 0, pthread_t, int)                                             \
    /* processes */                                                                               \
    X(pid_t, fork, OUT_NONE, 0)                                                                   \
    X(pid_t, wait, OUT_INT, 0, int *)                                                             \
    X(pid_t, waitpid, OUT_INT, 1, pid_t, int *, int)                                              \
    X(pid_t, getpid, OUT_NONE, 0)                                                                 \
    X(uid_t, geteuid, OUT_NONE, 0)                                                                \
    X(uid_t, getuid, OUT_NONE, 0)                                                                 \
    X(long, sysconf, OUT_NONE, 0, int)                                                            \
    X(int, pipe, OUT_NONE, 0, int *)                                                              \
    X(int, fsync, OUT_NONE, 0, int)                                                               \
    X(unsigned int, sleep, OUT_NONE, 0, unsigned int)                                             \
    /* threads and their attributes */                                                            \
    X(int, pthread_create, OUT_NONE, 0, pthread_t *, const pthread_attr_t *, start_routine, void *)  \
    X(int, pthread_join, OUT_NONE, 0, pthread_t, void **)                                         \
    X(int, pthread_detach, OUT_NONE, 0, pthread_t)                                                \
    X(int, pthread_cancel, OUT_NONE, 0, pthread_t)                                                \
    X(int, pthread_equal, OUT_NONE, 0, pthread_t, pthread_t)                                      \
    X(pthread_t, pthread_self, OUT_NONE, 0)                                                       \
    X(int, pthread_once, OUT_NONE, 0, pthread_once_t *, plain_routine)                                \
    X(int, pthread_atfork, OUT_NONE, 0, plain_routine, plain_routine, plain_routine)                  \
    X(int, pthread_setcancelstate, OUT_INT, 1, int, int *)                                        \
    X(int, pthread_setcanceltype, OUT_INT, 1, int, int *)                                         \
    X(int, pthread_attr_init, OUT_NONE, 0, pthread_attr_t *)                                      \
    X(int, pthread_attr_destroy, OUT_NONE, 0, pthread_attr_t *)                                   \
    X(int, pthread_attr_getdetachstate, OUT_INT, 1, const pthread_attr_t *, int *)                \
    X(int, pthread_attr_setdetachstate, OUT_NONE, 0, pthread_attr_t *, int)                       \
    X(int, pthread_attr_getinheritsched, OUT_INT, 1, const pthread_attr_t *, int *)               \
    X(int, pthread_attr_setinheritsched, OUT_NONE, 0, pthread_attr_t *, int)                      \
    X(int, pthread_attr_getschedparam, OUT_SCHED, 1, const pthread_attr_t *, struct sched_param *) \
    X(int, pthread_attr_setschedparam, OUT_NONE, 0, pthread_attr_t *, const struct sched_param *) \
    X(int, pthread_attr_getschedpolicy, OUT_INT, 1, const pthread_attr_t *, int *)                \
    X(int, pthread_attr_setschedpolicy, OUT_NONE, 0, pthread_attr_t *, int)                       \
    X(int, pthread_attr_getscope, OUT_INT, 1, const pthread_attr_t *, int *)                      \
    X(int, pthread_attr_setscope, OUT_NONE, 0, pthread_attr_t *, int)                             \
    /* mutexes, read-write locks, spin locks, barriers, condition attributes */                   \
    X(int, pthread_mutexattr_init, OUT_NONE, 0, pthread_mutexattr_t *)                            \
    X(int, pthread_mutexattr_destroy, OUT_NONE, 0, pthread_mutexattr_t *)                         \
    X(int, pthread_mutexattr_gettype, OUT_INT, 1, const pthread_mutexattr_t *, int *)             \
    X(int, pthread_mutexattr_settype, OUT_NONE, 0, pthread_mutexattr_t *, int)                    \
    X(int, pthread_mutex_init, OUT_NONE, 0, pthread_mutex_t *, const pthread_mutexattr_t *)       \
    X(int, pthread_mutex_destroy, OUT_NONE, 0, pthread_mutex_t *)                                 \
    X(int, pthread_mutex_lock, OUT_NONE, 0, pthread_mutex_t *)                                    \
    X(int, pthread_mutex_trylock, OUT_NONE, 0, pthread_mutex_t *)                                 \
    X(int, pthread_mutex_unlock, OUT_NONE, 0, pthread_mutex_t *)                                  \
    X(int, pthread_rwlockattr_init, OUT_NONE, 0, pthread_rwlockattr_t *)                          \
    X(int, pthread_rwlockattr_destroy, OUT_NONE, 0, pthread_rwlockattr_t *)                       \
    X(int, pthread_rwlockattr_getpshared, OUT_INT, 1, const pthread_rwlockattr_t *, int *)        \
    X(int, pthread_rwlockattr_setpshared, OUT_NONE, 0, pthread_rwlockattr_t *, int)               \
    X(int, pthread_rwlock_init, OUT_NONE, 0, pthread_rwlock_t *, const pthread_rwlockattr_t *)    \
    X(int, pthread_rwlock_destroy, OUT_NONE, 0, pthread_rwlock_t *)                               \
    X(int, pthread_rwlock_rdlock, OUT_NONE, 0, pthread_rwlock_t *)                                \
    X(int, pthread_rwlock_wrlock, OUT_NONE, 0, pthread_rwlock_t *)                                \
    X(int, pthread_rwlock_tryrdlock, OUT_NONE, 0, pthread_rwlock_t *)                             \
    X(int, pthread_rwlock_trywrlock, OUT_NONE, 0, pthread_rwlock_t *)                             \
    X(int, pthread_rwlock_unlock, OUT_NONE, 0, pthread_rwlock_t *)                                \
    X(int, pthread_spin_init, OUT_NONE, 0, pthread_spinlock_t *, int)                             \
    X(int, pthread_spin_destroy, OUT_NONE, 0, pthread_spinlock_t *)                               \
    X(int, pthread_spin_lock, OUT_NONE, 0, pthread_spinlock_t *)                                  \
    X(int, pthread_spin_trylock, OUT_NONE, 0, pthread_spinlock_t *)                               \
    X(int, pthread_spin_unlock, OUT_NONE, 0, pthread_spinlock_t *)                                \
    X(int, pthread_barrierattr_init, OUT_NONE, 0, pthread_barrierattr_t *)                        \
    X(int, pthread_barrierattr_destroy, OUT_NONE, 0, pthread_barrierattr_t *)                     \
    X(int, pthread_barrierattr_getpshared, OUT_INT, 1, const pthread_barrierattr_t *, int *)      \
    X(int, pthread_barrierattr_setpshared, OUT_NONE, 0, pthread_barrierattr_t *, int)             \
    X(int, pthread_barrier_init, OUT_NONE, 0, pthread_barrier_t *, const pthread_barrierattr_t *, \
      unsigned int)                                                                               \
    X(int, pthread_barrier_destroy, OUT_NONE, 0, pthread_barrier_t *)                             \
    X(int, pthread_condattr_init, OUT_NONE, 0, pthread_condattr_t *)                              \
    X(int, pthread_condattr_destroy, OUT_NONE, 0, pthread_condattr_t *)                           \
    X(int, pthread_condattr_getclock, OUT_INT, 1, const pthread_condattr_t *, clockid_t *)        \
    X(int, pthread_condattr_setclock, OUT_NONE, 0, pthread_condattr_t *, clockid_t)               \
    X(int, pthread_condattr_getpshared, OUT_INT, 1, const pthread_condattr_t *, int *)            \
    X(int, pthread_condattr_setpshared, OUT_NONE, 0, pthread_condattr_t *, int)                   \
    /* semaphores */                                                                              \
    X(int, sem_init, OUT_NONE, 0, sem_t *, int, unsigned int)                                     \
    X(int, sem_destroy, OUT_NONE, 0, sem_t *)                                                     \
    X(int, sem_post, OUT_NONE, 0, sem_t *)                                                        \
    X(int, sem_wait, OUT_NONE, 0, sem_t *)                                                        \
    X(int, sem_trywait, OUT_NONE, 0, sem_t *)                                                     \
    X(int, sem_timedwait, OUT_NONE, 0, sem_t *, const struct timespec *)                          \
    X(int, sem_getvalue, OUT_INT, 1, sem_t *, int *)                                              \
    /* message queues (mq_open is in FAULTLIB_OPEN_FUNCTIONS) */                                  \
    X(int, mq_close, OUT_NONE, 0, mqd_t)                                                          \
    X(int, mq_unlink, OUT_NONE, 0, const char *)                                                  \
    X(int, mq_getattr, OUT_NONE, 0, mqd_t, struct mq_attr *)                                      \
    /* clocks, sleeps and timers */                                                               \
    X(int, clock_gettime, OUT_TIMESPEC, 1, clockid_t, struct timespec *)                          \
    X(int, clock_getres, OUT_TIMESPEC, 1, clockid_t, struct timespec *)                           \
    X(int, clock_settime, OUT_NONE, 0, clockid_t, const struct timespec *)                        \
    X(int, clock_getcpuclockid, OUT_INT, 1, pid_t, clockid_t *)                                   \
    X(int, clock_nanosleep, OUT_TIMESPEC, 3, clockid_t, int, const struct timespec *,             \
      struct timespec *)                                                                          \
    X(int, nanosleep, OUT_TIMESPEC, 1, const struct timespec *, struct timespec *)                \
    X(int, gettimeofday, OUT_TIMEVAL, 0, struct timeval *, void *)                     \
    X(int, timer_create, OUT_NONE, 0, clockid_t, struct sigevent *, timer_t *)                    \
    X(int, timer_delete, OUT_NONE, 0, timer_t)                                                    \
    X(int, timer_gettime, OUT_ITIMERSPEC, 1, timer_t, struct itimerspec *)                        \
    X(int, timer_settime, OUT_ITIMERSPEC, 3, timer_t, int, const struct itimerspec *,             \
      struct itimerspec *)                                                                        \
    /* scheduling */                                                                              \
    X(int, sched_get_priority_max, OUT_NONE, 0, int)                                              \
    X(int, sched_get_priority_min, OUT_NONE, 0, int)                                              \
    X(int, sched_getparam, OUT_SCHED, 1, pid_t, struct sched_param *)                             \
    X(int, sched_setparam, OUT_NONE, 0, pid_t, const struct sched_param *)                        \
    X(int, sched_getscheduler, OUT_NONE, 0, pid_t)                                                \
    X(int, sched_setscheduler, OUT_NONE, 0, pid_t, int, const struct sched_param *)               \
    /* calendar time */                                                                           \
    X(time_t, time, OUT_NONE, 0, time_t *)                                                        \
    X(double, difftime, OUT_NONE, 0, time_t, time_t)                                              \
    X(time_t, mktime, OUT_NONE, 0, struct tm *)                                                   \
    X(char *, ctime, OUT_NONE, 0, const time_t *)                                                 \
    X(struct tm *, gmtime, OUT_NONE, 0, const time_t *)                                           \
    X(struct tm *, localtime, OUT_NONE, 0, const time_t *)                                        \
    /* asynchronous I/O */                                                                        \
    X(int, aio_cancel, OUT_NONE, 0, int, struct aiocb *)                                          \
    X(int, aio_fsync, OUT_NONE, 0, int, struct aiocb *)

// Functions declared with optional arguments after the open flags; their
// definition reads the optional ones when the flags say they are there.
#define FAULTLIB_OPEN_FUNCTIONS(X) \
    X(mqd_t, mq_open, OUT_NONE, 0, const char *, int, mode_t, struct mq_attr *)

enum FunctionIndex {
#define FAULTLIB_INDEX(R, NAME, ...) FN_##NAME,
    FAULTLIB_FUNCTIONS(FAULTLIB_INDEX)
    FAULTLIB_OPEN_FUNCTIONS(FAULTLIB_INDEX)
#undef FAULTLIB_INDEX
    FN_COUNT
};

// The functions handed a signal mask, as their second argument: the new
// action's mask for sigaction, the new set for the other two.
constexpr bool carries_mask(int index)
{
    return index == FN_sigaction || index == FN_sigprocmask || index == FN_pthread_sigmask;
}

// Names, kinds and outputs of the table, for the rule parser. pthread_t is an
// integer on some C libraries and a pointer on others, so the thread ID kind
// goes by the function, not by its type.
template <int index, typename R, typename... A>
constexpr FunctionInfo info_of(const char *name, OutputKind out, int out_index)
{
    return FunctionInfo{name,
                        index == FN_pthread_self ? ReturnKind::thread : return_kind<R>(),
                        first_arg<A...>::integral,
                        out,
                        out_index,
                        carries_mask(index),
                        index == FN_pthread_once};
}

const FunctionInfo function_infos[FN_COUNT] = {
#define FAULTLIB_INFO(R, NAME, OUT, OUT_INDEX, ...) \
    info_of<FN_##NAME, R __VA_OPT__(, ) __VA_ARGS__>(#NAME, OUT, OUT_INDEX),
    FAULTLIB_FUNCTIONS(FAULTLIB_INFO)
    FAULTLIB_OPEN_FUNCTIONS(FAULTLIB_INFO)
#undef FAULTLIB_INFO
};

// The rules in force, parsed once before main; a matching call counts atomically.
RuleSet rules;
// One slot per definition; a function reached under a second name on some
// targets has a second slot (see __register_atfork below).
enum { SLOT_REGISTER_ATFORK = FN_COUNT, SLOT_COUNT };
void *real_functions[SLOT_COUNT];

// The real function carries the same symbol name as our definition, which is
// the header's name for it on this target: ask the loader for the name of our
// own definition, then for the next definition of that name.
void *real_function(int index, int slot, void *self)
{
    void *real = __atomic_load_n(&real_functions[slot], __ATOMIC_ACQUIRE);
    if (real != nullptr)
        return real;
    Dl_info info;
    const char *symbol = function_infos[index].name;
    if (dladdr(self, &info) != 0 && info.dli_sname != nullptr)
        symbol = info.dli_sname;
    real = dlsym(RTLD_NEXT, symbol);
    if (real == nullptr) {
        fprintf(stderr, "faultlib: no next definition of %s\n", symbol);
        _exit(125);
    }
    __atomic_store_n(&real_functions[slot], real, __ATOMIC_RELEASE);
    return real;
}

// The C library's own raise, sigismember and pthread_self: what the library
// does for a rule must not count against, or be changed by, the rules for
// those functions.
int real_raise(int signal)
{
    return ((int (*)(int))real_function(FN_raise, FN_raise, (void *)&::raise))(signal);
}

int real_sigismember(const sigset_t *set, int signal)
{
    return ((int (*)(const sigset_t *, int))real_function(FN_sigismember, FN_sigismember,
                                                           (void *)&::sigismember))(set, signal);
}

// The IDs "ret=main" and "ret=created" stand for: the initial thread's, read
// when the rules are, and that of the latest pthread_create to succeed (null
// before any), kept when it returns.
pthread_t main_thread;
pthread_t created_thread;

pthread_t chosen_thread(const Rule &rule)
{
    if (rule.ret == THREAD_MAIN)
        return main_thread;
    return __atomic_load_n(&created_thread, __ATOMIC_ACQUIRE);
}

template <int index, typename... A> const sigset_t *mask_of(A... args)
{
    if constexpr (index == FN_sigaction) {
        const struct sigaction *act = (const struct sigaction *)nth_pointer(1, args...);
        return act == nullptr ? nullptr : &act->sa_mask;
    } else if constexpr (carries_mask(index)) {
        return (const sigset_t *)nth_pointer(1, args...);
    } else {
        return nullptr;
    }
}

// mq_open is declared with optional arguments and must be called as such.
template <int index, typename R, typename... A> R call_real(void *real, A... args)
{
    if constexpr (index == FN_mq_open)
        return ((R(*)(const char *, int, ...))real)(args...);
    else
        return ((R(*)(A...))real)(args...);
}

template <int index, typename R, int slot = index, typename... A> R intercept(void *self, A... args)
{
    void *real = real_function(index, slot, self);
    if (rules.count == 0)
        return call_real<index, R>(real, args...);

    Firing firing =
        rules.fire(index, first_arg<A...>::integral, first_of(args...), mask_of<index>(args...));
    firing.before_call(real_raise);
    if (firing.returning != nullptr) {
        if (firing.returning->has_errno)
            errno = firing.returning->errno_value;
        if constexpr (index == FN_pthread_self)
            return chosen_thread(*firing.returning);
        else
            return make_return<R>(*firing.returning);
    }
    if constexpr (same_void<R>::value) {
        call_real<index, R>(real, args...);
        firing.after_call(nullptr);
    } else {
        R result = call_real<index, R>(real, args...);
        if constexpr (index == FN_pthread_create) {
            if (result == 0)
                __atomic_store_n(&created_thread, *(pthread_t *)nth_pointer(0, args...),
                                 __ATOMIC_RELEASE);
        }
        if constexpr (index == FN_pthread_once) {
            // The routine once more, as a broken pthread_once would run it.
            if (firing.rerun())
                ((plain_routine)nth_pointer(1, args...))();
        }
        firing.after_call(nth_pointer(function_infos[index].out_index, args...));
        return result;
    }
}

} // namespace

// Parameter lists with names, from the bare types of the table.
#define FL_PARAMS_0()
#define FL_PARAMS_1(T0) T0 a0
#define FL_PARAMS_2(T0, T1) T0 a0, T1 a1
#define FL_PARAMS_3(T0, T1, T2) T0 a0, T1 a1, T2 a2
#define FL_PARAMS_4(T0, T1, T2, T3) T0 a0, T1 a1, T2 a2, T3 a3
#define FL_ARGS_0()
#define FL_ARGS_1(T0) , a0
#define FL_ARGS_2(T0, T1) , a0, a1
#define FL_ARGS_3(T0, T1, T2) , a0, a1, a2
#define FL_ARGS_4(T0, T1, T2, T3) , a0, a1, a2, a3
#define FL_COUNT(...) FL_COUNT_(_ __VA_OPT__(, ) __VA_ARGS__, 4, 3, 2, 1, 0)
#define FL_COUNT_(_, a, b, c, d, N, ...) N
#define FL_CAT(a, b) FL_CAT_(a, b)
#define FL_CAT_(a, b) a##b

#define FAULTLIB_DEFINE(R, NAME, OUT, OUT_INDEX, ...)                                            \
    extern "C" R NAME(FL_CAT(FL_PARAMS_, FL_COUNT(__VA_ARGS__))(__VA_ARGS__))                    \
    {                                                                                            \
        return intercept<FN_##NAME, R>((void *)&::NAME FL_CAT(FL_ARGS_, FL_COUNT(__VA_ARGS__))( \
                                           __VA_ARGS__));                                        \
    }
FAULTLIB_FUNCTIONS(FAULTLIB_DEFINE)

#define FAULTLIB_DEFINE_OPEN(R, NAME, OUT, OUT_INDEX, T0, T1, T2, T3)                             \
    extern "C" R NAME(T0 a0, T1 a1, ...)                                                         \
    {                                                                                            \
        T2 a2 = 0;                                                                               \
        T3 a3 = nullptr;                                                                         \
        if (a1 & O_CREAT) {                                                                      \
            va_list optional;                                                                    \
            va_start(optional, a1);                                                              \
            a2 = (T2)va_arg(optional, unsigned int);                                             \
            a3 = va_arg(optional, T3);                                                           \
            va_end(optional);                                                                    \
        }                                                                                        \
        return intercept<FN_##NAME, R>((void *)&::NAME, a0, a1, a2, a3);                         \
    }
FAULTLIB_OPEN_FUNCTIONS(FAULTLIB_DEFINE_OPEN)

#if defined(__GLIBC__)
// glibc links pthread_atfork into every program from a static archive, and
// that copy hands the handlers to the shared library's __register_atfork:
// that is where a rule for pthread_atfork can reach the program's call.
extern "C" int __register_atfork(plain_routine, plain_routine, plain_routine, void *);
extern "C" int __register_atfork(plain_routine a0, plain_routine a1, plain_routine a2, void *a3)
{
    return intercept<FN_pthread_atfork, int, SLOT_REGISTER_ATFORK>((void *)&::__register_atfork,
                                                                    a0, a1, a2, a3);
}
#endif

namespace {

__attribute__((constructor)) void load_rules()
{
    const char *text = getenv("POSIXRT_FAULTS");
    if (text == nullptr || *text == '\0')
        return;
    ParseError error;
    rules.is_member = real_sigismember;
    if (!rules.parse(text, function_infos, FN_COUNT, error)) {
        fprintf(stderr, "faultlib: POSIXRT_FAULTS: %s\n", error.message);
        _exit(125);
    }
    // Constructors run in the initial thread.
    void *self = real_function(FN_pthread_self, FN_pthread_self, (void *)&::pthread_self);
    main_thread = ((pthread_t (*)(void))self)();
}

} // namespace
