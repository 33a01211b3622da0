// Family: a catching function installed with sigaction is run when the
// signal is raised. TEST_SIGNAL comes from the member's row in families.tsv.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

static volatile int handler_called = 0;

static void handler(int signo)
{
    handler_called = 1;
}

int main(void)
{
    struct sigaction act;

    act.sa_handler = handler;
    act.sa_flags = 0;
    sigemptyset(&act.sa_mask);
    if (sigaction(TEST_SIGNAL, &act, NULL) == -1) {
        perror("Unexpected error while attempting to setup test pre-conditions");
        return UNRESOLVED;
    }

    if (raise(TEST_SIGNAL) == -1) {
        perror("Unexpected error while attempting to setup test pre-conditions");
        return UNRESOLVED;
    }

    if (handler_called) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED\n");
    return FAIL;
}
