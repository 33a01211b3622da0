// Re-arming a timer returns the interval it was armed with before.
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct sigevent ev;
    timer_t tid;
    struct itimerspec its, oits;

    // SIGCONT leaves the process running should the timer expire.
    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = SIGCONT;

    its.it_interval.tv_sec = 8;
    its.it_interval.tv_nsec = 0;
    its.it_value.tv_sec = 1;
    its.it_value.tv_nsec = 0;

    if (timer_create(CLOCK_REALTIME, &ev, &tid) != 0) {
        perror("timer_create() did not return success\n");
        return UNRESOLVED;
    }

    if (timer_settime(tid, 0, &its, &oits) != 0) {
        perror("timer_settime() did not return success\n");
        return UNRESOLVED;
    }

    // At once, so the 1 s value cannot have run out and reloaded.
    if (timer_settime(tid, 0, &its, &oits) != 0) {
        perror("timer_settime() did not return success\n");
        return UNRESOLVED;
    }

    if (oits.it_interval.tv_sec == 8) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED:  correct %d oits.it_interval %d\n", 8, (int)oits.it_interval.tv_sec);
    return FAIL;
}
