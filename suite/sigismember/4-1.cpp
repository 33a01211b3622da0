// sigismember returns 0 for a signal not in the set: SIGABRT in an empty set.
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

    if (sigismember(&set, SIGABRT) == 0) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("sigismember dit not return 0");
    return FAIL;
}
