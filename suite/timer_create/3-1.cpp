// A timer that was created but never armed stays quiet: a three-second sleep
// must run to its end without any signal breaking it off.
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

static void handler(int signo)
{
    printf("Caught signal\n");
}

int main(void)
{
    struct sigaction act;
    struct sigevent ev;
    struct timespec ts;
    timer_t tid;

    act.sa_handler = handler;
    act.sa_flags = 0;
    sigemptyset(&act.sa_mask);
    if (sigaction(SIGALRM, &act, NULL) == -1) {
        perror("Error calling sigaction\n");
        return UNRESOLVED;
    }

    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = SIGALRM;

    // Creation is part of what is tested, so its failure is a failure.
    if (timer_create(CLOCK_REALTIME, &ev, &tid) != 0) {
        perror("timer_create() did not return success\n");
        return FAIL;
    }

    ts.tv_sec = 3;
    ts.tv_nsec = 0;

    // Only a signal can cut the sleep short, and no signal is expected.
    if (nanosleep(&ts, NULL) == -1) {
        perror("nanosleep() interrupted\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
