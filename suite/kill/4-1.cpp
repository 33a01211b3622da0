// kill with the caller's own pid delivers the signal to the caller: the
// catching function for SIGABRT runs inside kill and ends the program there.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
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

    if (kill(getpid(), SIGABRT) != 0) {
        printf("Could not call kill\n");
        return UNRESOLVED;
    }

    // One thread and SIGABRT unblocked: delivery happens before kill returns.
    printf("Should have exited from signal handler\n");
    printf("Test FAILED\n");
    return FAIL;
}
