// raise sends the signal to the calling process: the catching function for
// SIGABRT runs inside raise and ends the program there.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include "frame.h"

static void handler(int signo)
{
    printf("Caught signal being tested!\n");
    printf("Test PASSED\n");
    exit(PASS);
}

int main(void)
{
    struct sigaction act;

    act.sa_handler = handler;
    act.sa_flags = 0;
    if (sigemptyset(&act.sa_mask) == -1) {
        perror("Error calling sigemptyset\n");
        return UNRESOLVED;
    }
    if (sigaction(SIGABRT, &act, NULL) == -1) {
        perror("Error calling sigaction\n");
        return UNRESOLVED;
    }

    if (raise(SIGABRT) != 0) {
        printf("Could not raise signal being tested\n");
        return FAIL;
    }

    // The signal is not blocked, so the handler should have ended the
    // program before raise returned.
    printf("Should have exited from signal handler\n");
    printf("Test FAILED\n");
    return FAIL;
}
