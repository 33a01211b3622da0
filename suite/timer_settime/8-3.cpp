// Re-arming a running timer returns the time it had left: armed for 7 s and
// re-armed 2 s later, about 5 s remained (one second either way allowed for
// the truncation of the seconds and the slack of the sleep).
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    struct sigevent ev;
    timer_t tid;
    struct itimerspec its, oits;
    int timeleft;

    // SIGCONT leaves the process running should the timer expire.
    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = SIGCONT;

    its.it_interval.tv_sec = 0;
    its.it_interval.tv_nsec = 0;
    its.it_value.tv_sec = 7;
    its.it_value.tv_nsec = 0;

    if (timer_create(CLOCK_REALTIME, &ev, &tid) != 0) {
        perror("timer_create() did not return success\n");
        return UNRESOLVED;
    }

    if (timer_settime(tid, 0, &its, &oits) != 0) {
        perror("timer_settime() did not return success\n");
        return UNRESOLVED;
    }

    sleep(2);

    if (timer_settime(tid, 0, &its, &oits) != 0) {
        perror("timer_settime() did not return success\n");
        return UNRESOLVED;
    }

    timeleft = 7 - 2;
    if (labs((long)oits.it_value.tv_sec - timeleft) <= 1) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED:  time left %d oits.it_value.tv_sec %d\n", timeleft,
           (int)oits.it_value.tv_sec);
    return FAIL;
}
