// sigaddset adds a signal to a set: SIGALRM is a member of an empty set
// once it has been added.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sigset_t set;

    if (sigemptyset(&set) == -1) {
        perror("sigemptyset failed -- test aborted");
        return UNRESOLVED;
    }

    if (sigaddset(&set, SIGALRM) != 0) {
        printf("sigaddset failed\n");
        return FAIL;
    }

    if (sigismember(&set, SIGALRM) == 1) {
        printf("Test PASSED: sigaddset added signal\n");
        return PASS;
    }

    printf("sigaddset returned, sigmember failed\n");
    return FAIL;
}
