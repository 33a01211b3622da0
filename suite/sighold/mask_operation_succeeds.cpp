// Family: sighold, sigrelse and sigignore return 0 when applied to SIGABRT.
// OPERATION and FAILURE_TEXT come from the member's row in families.tsv.
#include <signal.h>
#include <stdio.h>
#include "frame.h"

// These calls are what is under test, though some headers mark them obsolete.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

int main(void)
{
    int rc;

    rc = OPERATION(SIGABRT);
    if (rc != 0) {
        perror(FAILURE_TEXT);
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
