// The clock attribute of a condition variable attribute object can be set
// to CLOCK_REALTIME.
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

    if (pthread_condattr_setclock(&condattr, CLOCK_REALTIME) != 0) {
        printf("Test FAILED: Could not set clock to CLOCK_REALTIME\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
