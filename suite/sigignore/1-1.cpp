// After sigignore, a raised SIGABRT is ignored: the catching function that
// was installed for it before does not run.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

// These calls are what is under test, though some headers mark them obsolete.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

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
    if (sigaction(SIGABRT, &act, NULL) == -1) {
        perror("Unexpected error while attempting to setup test pre-conditions");
        return UNRESOLVED;
    }

    // Judged by its effect below, not by its return value.
    sigignore(SIGABRT);

    if (raise(SIGABRT) == -1) {
        perror("Unexpected error while attempting to setup test pre-conditions");
        return UNRESOLVED;
    }

    if (handler_called) {
        printf("FAILED: Signal was not ignored\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
