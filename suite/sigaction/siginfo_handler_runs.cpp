// Family: with SA_SIGINFO set, the three-argument catching function given as
// sa_sigaction is the one entered when the signal is raised. TEST_SIGNAL comes
// from the member's row in families.tsv.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

static volatile int handler_called = 0;

static void handler(int signo, siginfo_t *info, void *context)
{
    handler_called = 1;
}

int main(void)
{
    struct sigaction act;

    act.sa_sigaction = handler;
    act.sa_flags = SA_SIGINFO;
    // SIGSTOP cannot be blocked; the action must be accepted all the same.
    sigemptyset(&act.sa_mask);
    sigaddset(&act.sa_mask, SIGSTOP);

    if (sigaction(TEST_SIGNAL, &act, NULL) == -1) {
        printf("Unexpected error while attempting to setup test pre-conditions\n");
        return UNRESOLVED;
    }

    if (raise(TEST_SIGNAL) == -1) {
        printf("Unexpected error while attempting to setup test pre-conditions\n");
        return UNRESOLVED;
    }

    // raise returns only after the handler has run, so no wait is needed.
    if (handler_called) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED\n");
    return FAIL;
}
