// An initialised read-write lock attribute object can be destroyed.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

// Initialises an attribute object and destroys it at once; only a nonzero result from the destroy
// counts as FAIL, while a failed init leaves the verdict UNRESOLVED.
int main(void)
{
    pthread_rwlockattr_t rwla;
    int rc;

    rc = pthread_rwlockattr_init(&rwla);
    if (rc != 0) {
        printf("Error at pthread_rwlockattr_init(), error code: %d\n", rc);
        return UNRESOLVED;
    }

    rc = pthread_rwlockattr_destroy(&rwla);
    if (rc != 0) {
        printf("Error at pthread_rwlockattr_destroy(), error code: %d\n", rc);
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
