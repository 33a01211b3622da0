// Setting the clock attribute to a clock id that names no clock may be
// refused with EINVAL. The standard only says may, so every answer passes;
// only the wording differs.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    pthread_condattr_t condattr;
    int rc;

    rc = pthread_condattr_init(&condattr);
    if (rc != 0) {
        fprintf(stderr, "Error at pthread_condattr_init(), rc=%d\n", rc);
        printf("Test FAILED\n");
        return FAIL;
    }

    rc = pthread_condattr_setclock(&condattr, -100);
    if (rc == EINVAL)
        printf("Test PASSED\n");
    else
        printf("Test PASSED: *NOTE: Test passed while passing an invalid clockid, but the standard says 'may' fail\n");
    return PASS;
}
