// Destroying an initialised mutex that nobody holds must return 0.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_mutex_t mutex;
    int rc;

    rc = pthread_mutex_init(&mutex, NULL);
    if (rc != 0) {
        fprintf(stderr, "Fail to initialize mutex, rc=%d\n", rc);
        return UNRESOLVED;
    }

    rc = pthread_mutex_destroy(&mutex);
    if (rc == 0) {
        printf("Test PASSED\n");
        return PASS;
    }

    // The two recognised errors carry their own message and no verdict line.
    if (rc == EBUSY)
        fprintf(stderr, "Detected an attempt to destroy a mutex in use\n");
    else if (rc == EINVAL)
        fprintf(stderr, "The value specified by 'mutex' is invalid\n");
    else
        printf("Test FAILED (error: %i)\n", rc);
    return FAIL;
}
