// sigdelset removes a signal that was added to an empty set.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

// Builds a set holding only SIGALRM, then checks that sigdelset takes it out. Failures while
// building the set (emptying, adding, or membership not confirmed) are unresolved, because the
// precondition never held. The test fails only when sigdelset returns -1 or the final sigismember
// answers anything but 0.
int main(void)
{
    sigset_t set;

    if (sigemptyset(&set) == -1) {
        perror("sigemptyset failed -- test aborted");
        return UNRESOLVED;
    }

    if (sigaddset(&set, SIGALRM) == -1) {
        printf("sigaddset did not successfully add signal\n");
        return UNRESOLVED;
    }

    if (sigismember(&set, SIGALRM) != 1) {
        printf("sigismember failed\n");
        return UNRESOLVED;
    }

    if (sigdelset(&set, SIGALRM) == -1) {
        printf("sigdelset() failed\n");
        return FAIL;
    }

    if (sigismember(&set, SIGALRM) == 0) {
        printf("Test PASSED: sigdelset successfully removed signal\n");
        return PASS;
    }

    printf("Signal is still in signal set.\n");
    return FAIL;
}
