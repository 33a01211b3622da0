// A timer that was never armed reads as disarmed: zero time left.
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct sigevent ev;
    timer_t tid;
    struct itimerspec its;

    ev.sigev_notify = SIGEV_SIGNAL;
    // SIGCONT is the notification so that an unexpected expiry leaves the process running instead
    // of ending it.
    ev.sigev_signo = SIGCONT;

    if (timer_create(CLOCK_REALTIME, &ev, &tid) != 0) {
        perror("timer_create() did not return success\n");
        return UNRESOLVED;
    }

    if (timer_gettime(tid, &its) != 0) {
        perror("timer_gettime() did not return success\n");
        return UNRESOLVED;
    }

    // Only it_value decides whether the timer reads as disarmed; it_interval is not looked at.
    if (its.it_value.tv_sec == 0 && its.it_value.tv_nsec == 0) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED:  tv_sec %d tv_nsec %d\n", (int)its.it_value.tv_sec,
           (int)its.it_value.tv_nsec);
    return FAIL;
}
