// Arming a fresh timer returns the previous setting, which for a timer that
// was never armed is zero in all four fields.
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

    its.it_interval.tv_sec = 0;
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

    if (oits.it_value.tv_sec == 0 && oits.it_value.tv_nsec == 0 &&
        oits.it_interval.tv_sec == 0 && oits.it_interval.tv_nsec == 0) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED:  value: tv_sec %d tv_nsec %d\n", (int)oits.it_value.tv_sec,
           (int)oits.it_value.tv_nsec);
    printf("Test FAILED:  interval: tv_sec %d tv_nsec %d\n", (int)oits.it_interval.tv_sec,
           (int)oits.it_interval.tv_nsec);
    return FAIL;
}
