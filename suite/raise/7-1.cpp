// raise of a number that names no signal fails with EINVAL.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    int rc;

    rc = raise(10000);
    if (rc == 0) {
        printf("Incorrectly returned 0\n");
        printf("Test FAILED\n");
        return FAIL;
    }

    if (errno == EINVAL) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("errno not correctly set\n");
    return FAIL;
}
