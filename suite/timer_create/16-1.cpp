// A timer cannot be created on the nonexistent clock 99999: EINVAL.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

// PASS needs the call to fail with EINVAL; failing with any other errno is FAIL, and success is
// UNRESOLVED.
int main(void)
{
    struct sigevent ev;
    timer_t tid;

    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = SIGALRM;

    // errno is read only after -1, because a successful call leaves it unspecified.
    if (timer_create(99999, &ev, &tid) == -1) {
        if (errno == EINVAL) {
            printf("Test PASSED\n");
            return PASS;
        }
        printf("errno != EINVAL\n");
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("timer_create returned success\n");
    return UNRESOLVED;
}
