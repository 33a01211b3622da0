// sigdelset of a signal that is not in the set leaves it out of the set.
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

    if (sigismember(&set, SIGCHLD) == 1) {
        perror("SIGCHLD is already a member of signal set");
        return UNRESOLVED;
    }

    sigdelset(&set, SIGCHLD);

    if (sigismember(&set, SIGCHLD) == 0) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED\n");
    return FAIL;
}
