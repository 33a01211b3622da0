// sigprocmask returns 0 when it succeeds in setting the mask.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    sigset_t set;

    sigemptyset(&set);
    sigaddset(&set, SIGABRT);

    if (sigprocmask(SIG_SETMASK, &set, NULL) != 0) {
        perror("sigprocmask failed -- returned -- test aborted");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
