// Where the system has a monotonic clock, the clock attribute of a condition
// variable attribute object can be set to it.
#include <pthread.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    pthread_condattr_t condattr;
    struct timespec res;
    int rc;

    // A clock without a resolution is a clock the system does not have.
    if (clock_getres(CLOCK_MONOTONIC, &res) != 0) {
        printf("UNSUPPORTED: CLOCK_MONOTONIC is unsupported\n");
        return UNSUPPORTED;
    }

    rc = pthread_condattr_init(&condattr);
    if (rc != 0) {
        fprintf(stderr, "Error at pthread_condattr_init(), rc=%d\n", rc);
        printf("Test FAILED\n");
        return FAIL;
    }

    if (pthread_condattr_setclock(&condattr, CLOCK_MONOTONIC) != 0) {
        printf("Test FAILED: Could not set clock to CLOCK_MONOTONIC\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
