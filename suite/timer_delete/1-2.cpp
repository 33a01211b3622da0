// Once deleted, a timer id is no longer valid: arming it fails with EINVAL.
#include <errno.h>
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
    ev.sigev_signo = SIGALRM;

    its.it_interval.tv_sec = 0;
    its.it_interval.tv_nsec = 0;
    its.it_value.tv_sec = 3;
    its.it_value.tv_nsec = 0;

    if (timer_create(CLOCK_REALTIME, &ev, &tid) != 0) {
        perror("timer_create() did not return success\n");
        return UNRESOLVED;
    }

    if (timer_delete(tid) != 0) {
        perror("timer_delete() did not return success\n");
        return UNRESOLVED;
    }

    if (timer_settime(tid, 0, &its, NULL) == -1) {
        if (errno == EINVAL) {
            printf("Test PASSED\n");
            return PASS;
        }
        printf("errno!=EINVAL after a timer_delete()\n");
        return FAIL;
    }

    // Returning at once ends the process long before the 3 s run out.
    printf("timer_settime() did not fail after timer_delete()\n");
    return FAIL;
}
