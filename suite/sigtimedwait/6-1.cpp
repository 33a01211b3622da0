// sigtimedwait gives up with -1 and EAGAIN when no signal of its set
// arrives before the timeout. SIGUSR2 is waited for but never sent.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include "frame.h"

// Only reached if someone outside sends SIGUSR1 while the wait drags on.
static void myhandler(int signo)
{
    printf("Test FAILED: %d seconds have elapsed and sigtimedwait() has not yet returned.\n", 2);
    exit(FAIL);
}

int main(void)
{
    struct sigaction act;
    sigset_t set;
    struct timespec timeout;

    act.sa_handler = myhandler;
    act.sa_flags = 0;
    sigemptyset(&act.sa_mask);
    sigaction(SIGUSR1, &act, NULL);

    sigemptyset(&set);
    sigaddset(&set, SIGUSR2);

    timeout.tv_sec = 1;
    timeout.tv_nsec = 0;

    if (sigtimedwait(&set, NULL, &timeout) != -1) {
        printf("Test UNRESOLVED: sigtimedwait() did not return -1\n");
        return UNRESOLVED;
    }

    if (errno != EAGAIN) {
        printf("Test FAILED: sigtimedwait() did set errno to EAGAIN\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
