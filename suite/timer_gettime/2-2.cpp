// A one-shot timer that has expired is disarmed again: it reads as zero, not
// as a negative or left-over time.
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    struct sigevent ev;
    timer_t tid;
    struct itimerspec its;

    // The expiry is sent as SIGCONT, which leaves a running process alone.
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

    if (timer_settime(tid, 0, &its, NULL) != 0) {
        perror("timer_settime() did not return success\n");
        return UNRESOLVED;
    }

    sleep(2);

    if (timer_gettime(tid, &its) != 0) {
        perror("timer_gettime() did not return success\n");
        return UNRESOLVED;
    }

    if (its.it_value.tv_sec == 0 && its.it_value.tv_nsec == 0) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED:  tv_sec %d tv_nsec %d\n", (int)its.it_value.tv_sec,
           (int)its.it_value.tv_nsec);
    return FAIL;
}
