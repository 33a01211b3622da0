// pthread_rwlock_trywrlock on a read-write lock that was never initialised
// (only zero-filled static storage) may fail with EINVAL; success is
// tolerated. Whatever it did, the lock must then be released and destroyed
// cleanly before the verdict.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include "frame.h"

int main(void)
{
    static pthread_rwlock_t rwlock;
    int rc;

    rc = pthread_rwlock_trywrlock(&rwlock);

    if (pthread_rwlock_unlock(&rwlock) != 0) {
        printf("main: Error at pthread_rwlock_unlock()\n");
        exit(UNRESOLVED);
    }

    if (pthread_rwlock_destroy(&rwlock) != 0) {
        printf("Error at pthread_rwlock_destroy()\n");
        return UNRESOLVED;
    }

    if (rc == 0) {
        printf("Test PASSED: Note*: Returned 0 instead of EINVAL, but standard specified _may_ fail. \n");
        return PASS;
    }
    if (rc == EINVAL) {
        printf("Test PASSED\n");
        return PASS;
    }
    printf("Test FAILED: Incorrect return code %d\n", rc);
    return FAIL;
}
