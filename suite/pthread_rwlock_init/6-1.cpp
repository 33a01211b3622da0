// Initialising a read-write lock that is already initialised may be refused
// with EBUSY; success is tolerated, any other error is not.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    static pthread_rwlock_t rwlock;
    int rc;

    rc = pthread_rwlock_init(&rwlock, NULL);
    if (rc != 0) {
        printf("Test FAILED: Error at pthread_rwlock_init(), returns %d\n", rc);
        return FAIL;
    }

    rc = pthread_rwlock_init(&rwlock, NULL);

    if (pthread_rwlock_destroy(&rwlock) != 0) {
        printf("Error at pthread_rwlock_destroy()\n");
        return UNRESOLVED;
    }

    if (rc == EBUSY) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (rc == 0) {
        printf("Test PASSED: Note*: pthread_rwlock_init() returned 0 instead of EBUSY, but standard specifies _may_ fail\n");
        return PASS;
    }
    printf("Test FAILED: Error at pthread_rwlock_init(), should return 0 or EBUSY, but returns %d\n", rc);
    return FAIL;
}
