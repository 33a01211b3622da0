// sigismember returns 1 for a signal in the set: SIGABRT in a full set.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sigset_t set;

    if (sigfillset(&set) == -1) {
        perror("sigfillset failed -- test aborted");
        return UNRESOLVED;
    }

    if (sigismember(&set, SIGABRT) == 1) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("sigismember doesn't confirm the signal was set\n");
    return FAIL;
}
