// pthread_rwlock_unlock on a read-write lock that was never initialised
// (only zero-filled static storage) may fail with EINVAL; success is
// tolerated, any other error is not.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    static pthread_rwlock_t rwlock;
    int rc;

    rc = pthread_rwlock_unlock(&rwlock);
    if (rc == 0) {
        printf("Test PASSED: Note*: Returned 0 instead of EINVAL, but standard specified _may_ fail.\n");
        return PASS;
    }
    if (rc == EINVAL) {
        printf("Test PASSED\n");
        return PASS;
    }
    printf("Test FAILED: Incorrect error code, expected 0 or EINVAL, got %d\n", rc);
    return FAIL;
}
