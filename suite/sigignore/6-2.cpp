// SIGSTOP can be neither caught nor ignored: sigignore of it fails with EINVAL.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include "frame.h"

// These calls are what is under test, though some headers mark them obsolete.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

int main(void)
{
    int rc;

    rc = sigignore(SIGSTOP);
    if (rc == -1) {
        if (errno == EINVAL) {
            printf("Test PASSED: errno set to EINVAL\n");
            return PASS;
        }
        printf("errno was not set to EINVAL\n");
        return FAIL;
    }

    printf("sigignore did not return -1\n");
    return FAIL;
}
