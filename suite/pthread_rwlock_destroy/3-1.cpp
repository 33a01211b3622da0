// Destroying a read-write lock that is held for reading may be refused with
// EBUSY; success is tolerated, any other error is not. The read lock is
// never given back.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_rwlock_t rwlock;
    int rc;

    if (pthread_rwlock_init(&rwlock, NULL) != 0) {
        printf("Error at pthread_rwlock_init()\n");
        return UNRESOLVED;
    }

    if (pthread_rwlock_rdlock(&rwlock) != 0) {
        printf("Error at pthread_rwlock_rdlock()\n");
        return UNRESOLVED;
    }

    rc = pthread_rwlock_destroy(&rwlock);
    if (rc == EBUSY) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (rc == 0) {
        printf("Test PASSED: Note*: pthread_rwlock_destroy() returned 0 instead of EBUSY, but standard specifies _may_ fail\n");
        return PASS;
    }
    printf("Test FAILED: Error at pthread_rwlock_destroy(), should return 0 or EBUSY, but returns %d\n", rc);
    return FAIL;
}
