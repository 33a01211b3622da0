// sigdelset removes a signal from a full set.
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

    // SIGALRM is already in the full set; adding it again must still succeed.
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
