// Calls the interposed functions of every shape under the rules of
// probe.faults and prints what it saw; probe.expected is what those rules
// make of the calls on every target. It proves that the library reaches the
// symbols a program of this target really links against (64-bit time
// functions are renamed on 32-bit targets; pthread_atfork is part of the
// program on glibc). A call the library missed prints a different line, or
// for raise and kill ends the program.
#include <errno.h>
#include <fcntl.h>
#include <mqueue.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static void nothing(void)
{
}

static volatile int caught;

static void count_signal(int)
{
    caught = caught + 1;
}

static int once_runs;

static void once_routine(void)
{
    once_runs++;
}

static pthread_t seen_by_thread;

static void *ask_own_id(void *)
{
    seen_by_thread = pthread_self();
    return NULL;
}

int main(void)
{
    struct timespec ts;
    struct timeval tv;
    struct sched_param param;
    struct tm tm;
    struct itimerspec its;
    struct itimerspec old;
    struct sigevent ev;
    pthread_attr_t attr;
    sigset_t set;
    sem_t sem;
    timer_t timer;
    time_t t = 0;
    int value = 0;
    int rc;

    rc = clock_gettime(CLOCK_REALTIME, &ts);
    printf("clock_gettime %d %lld %ld\n", rc, (long long)ts.tv_sec, ts.tv_nsec);
    rc = clock_getres(CLOCK_MONOTONIC, &ts);
    printf("clock_getres %d %lld %ld\n", rc, (long long)ts.tv_sec, ts.tv_nsec);
    errno = 0;
    rc = clock_settime(CLOCK_REALTIME, &ts);
    printf("clock_settime %d %d\n", rc, errno);
    ts.tv_sec = 0;
    ts.tv_nsec = 1;
    printf("clock_nanosleep %d\n", clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, NULL));
    errno = 0;
    rc = nanosleep(&ts, NULL);
    printf("nanosleep %d %d\n", rc, errno);
    rc = gettimeofday(&tv, NULL);
    printf("gettimeofday %d %lld %ld\n", rc, (long long)tv.tv_sec, (long)tv.tv_usec);

    errno = 0;
    t = time(NULL);
    printf("time %lld %d\n", (long long)t, errno);
    t = 0;
    printf("difftime %.2f\n", difftime(10, 4));
    memset(&tm, 0, sizeof tm);
    tm.tm_year = 100;
    tm.tm_mday = 1;
    printf("mktime %lld\n", (long long)mktime(&tm));
    printf("ctime %s\n", ctime(&t) == NULL ? "null" : "text");
    printf("gmtime %s\n", gmtime(&t) == NULL ? "null" : "struct");
    printf("localtime %s\n", localtime(&t) == NULL ? "null" : "struct");

    memset(&ev, 0, sizeof ev);
    ev.sigev_notify = SIGEV_NONE;
    rc = timer_create(CLOCK_MONOTONIC, &ev, &timer);
    printf("timer_create %d\n", rc);
    memset(&its, 0, sizeof its);
    its.it_value.tv_sec = 100;
    rc = timer_settime(timer, 0, &its, &old);
    printf("timer_settime %d %lld %ld\n", rc, (long long)old.it_value.tv_sec, old.it_value.tv_nsec);
    rc = timer_gettime(timer, &old);
    printf("timer_gettime %d %lld %ld\n", rc, (long long)old.it_interval.tv_sec,
           old.it_interval.tv_nsec);
    timer_delete(timer);

    sem_init(&sem, 0, 3);
    sem_getvalue(&sem, &value);
    printf("sem_getvalue %d\n", value);
    errno = 0;
    rc = sem_timedwait(&sem, &ts);
    printf("sem_timedwait %d %d\n", rc, errno);
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    errno = 0;
    rc = sigtimedwait(&set, NULL, &ts);
    printf("sigtimedwait %d %d\n", rc, errno);

    param.sched_priority = 0;
    sched_getparam(0, &param);
    printf("sched_getparam %d\n", param.sched_priority);
    pthread_attr_init(&attr);
    pthread_attr_getdetachstate(&attr, &value);
    printf("pthread_attr_getdetachstate %d\n", value);
    pthread_attr_destroy(&attr);
    printf("pthread_atfork %d\n", pthread_atfork(nothing, nothing, nothing));

    printf("sysconf %ld\n", sysconf(_SC_ASYNCHRONOUS_IO));
    printf("geteuid %d\n", (int)geteuid());
    errno = 0;
    rc = (int)fork();
    printf("fork %d %d\n", rc, errno);
    printf("raise %d\n", raise(SIGTERM));
    printf("kill %d\n", kill(getpid(), SIGTERM));
    errno = 0;
    rc = (int)mq_open("/faultlib_probe", O_CREAT | O_RDWR, 0600, NULL);
    printf("mq_open %d %d\n", rc, errno);

    // Only the action whose mask holds SIGKILL is refused; reading the old
    // action hands over no mask.
    struct sigaction act;
    struct sigaction old_act;
    int rc2, rc3;
    act.sa_handler = count_signal;
    act.sa_flags = 0;
    sigemptyset(&act.sa_mask);
    rc = sigaction(SIGUSR2, &act, NULL);
    rc2 = sigaction(SIGUSR2, NULL, &old_act);
    sigaddset(&act.sa_mask, SIGKILL);
    errno = 0;
    rc3 = sigaction(SIGUSR2, &act, NULL);
    printf("sigaction %d %d %d %d\n", rc, rc2, rc3, errno);
    sigemptyset(&set);
    rc = sigprocmask(SIG_BLOCK, &set, NULL);
    sigaddset(&set, SIGUSR2);
    errno = 0;
    rc2 = sigprocmask(SIG_BLOCK, &set, NULL);
    printf("sigprocmask %d %d %d\n", rc, rc2, errno);

    // SIGUSR1 blocked: raised before the real sigpending, it is pending
    // there, and runs the handler once unblocked. Raised before a made-up
    // result, it is delivered at once.
    sigemptyset(&act.sa_mask);
    sigaction(SIGUSR1, &act, NULL);
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    sigprocmask(SIG_BLOCK, &set, NULL);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    rc = sigismember(&pending, SIGUSR1);
    rc2 = caught;
    sigprocmask(SIG_UNBLOCK, &set, NULL);
    printf("sigpending %d %d %d\n", rc, rc2, caught);
    rc = (int)getuid();
    printf("getuid %d %d\n", rc, caught);

    // The thread is told it is the initial thread; then the initial thread
    // is told it is the created one; then the real answer.
    pthread_t thread;
    pthread_create(&thread, NULL, ask_own_id, NULL);
    pthread_join(thread, NULL);
    // pthread_self may be declared const, and two calls folded into one.
    pthread_t (*volatile ask_self)(void) = pthread_self;
    pthread_t second = ask_self();
    pthread_t third = ask_self();
    printf("pthread_self %d %d %d\n", seen_by_thread == third, second == thread, third != thread);

    pthread_once_t once = PTHREAD_ONCE_INIT;
    rc = pthread_once(&once, once_routine);
    rc2 = pthread_once(&once, once_routine);
    printf("pthread_once %d %d %d\n", rc, rc2, once_runs);
    return 0;
}
