// sigignore returns 0 when it sets SIGABRT to be ignored.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

// These calls are what is under test, though some headers mark them obsolete.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

int main(void)
{
    int rc;

    rc = sigignore(SIGABRT);
    if (rc != 0) {
        perror("sigignore failed");
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
