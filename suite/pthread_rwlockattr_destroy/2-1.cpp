// A destroyed read-write lock attribute object can be initialised again.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

// Runs init, destroy, then init again on the same storage; only the second init can produce FAIL.
int main(void)
{
    pthread_rwlockattr_t rwla;
    int rc;

    if (pthread_rwlockattr_init(&rwla) != 0) {
        printf("Cannot initialize rwlock attributes object\n");
        return UNRESOLVED;
    }

    // Without a successful destroy the second init would not test re-initialisation, so this stops
    // as UNRESOLVED.
    rc = pthread_rwlockattr_destroy(&rwla);
    if (rc != 0) {
        printf("Cannot destroy the rwlock attributes object, error code: %d\n", rc);
        return UNRESOLVED;
    }

    rc = pthread_rwlockattr_init(&rwla);
    if (rc != 0) {
        printf("Test FAILED, with error: %d\n", rc);
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
