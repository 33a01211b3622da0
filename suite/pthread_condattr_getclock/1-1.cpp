// The clock attribute of a new condition variable attribute object can be
// read; which clock it names is not judged here.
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

    if (pthread_condattr_getclock(&condattr, &clockid) != 0) {
        printf("Test FAILED: Could not get the clock attribute\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
