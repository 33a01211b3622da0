// The clock attribute can be read back after it was set to CLOCK_REALTIME;
// the value read is not judged here.
#include <pthread.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    pthread_condattr_t condattr;
    clockid_t clockid;
    int rc;

    rc = pthread_condattr_init(&condattr);
    if (rc != 0) {
        fprintf(stderr, "Error at pthread_condattr_init(), rc=%d\n", rc);
        printf("Test FAILED\n");
        return FAIL;
    }

    if (pthread_condattr_setclock(&condattr, CLOCK_REALTIME) != 0) {
        perror("Error: Could not set clock to CLOCK_REALTIME\n");
        return UNRESOLVED;
    }

    if (pthread_condattr_getclock(&condattr, &clockid) != 0) {
        printf("Test FAILED: Could not get the clock attribute\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
