// sigaddset returns 0 when it succeeds, and the signal is then in the set.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sigset_t set;

    sigemptyset(&set);

    if (sigaddset(&set, SIGALRM) != 0) {
        printf("sigaddset did not return 0\n");
        return FAIL;
    }

    if (sigismember(&set, SIGALRM) == 1) {
        printf("Test PASSED: Signal was added\n");
        return PASS;
    }

    printf("Signal was not added\n");
    return FAIL;
}
