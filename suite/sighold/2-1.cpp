// sighold returns 0 when it adds SIGABRT to the calling thread's mask.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

// These calls are what is under test, though some headers mark them obsolete.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

int main(void)
{
    int rc;

    rc = sighold(SIGABRT);
    if (rc != 0) {
        perror("sighold failed -- returned -- test aborted");
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
