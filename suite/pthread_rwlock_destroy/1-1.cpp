// An initialised, unlocked read-write lock can be destroyed, and the same
// storage initialised again, over and over.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_rwlock_t rwlock;
    int cnt;
    int rc;

    for (cnt = 1; cnt <= 1000; cnt++) {
        if (pthread_rwlock_init(&rwlock, NULL) != 0) {
            printf("Error at pthread_rwlock_init()\n");
            return UNRESOLVED;
        }
        rc = pthread_rwlock_destroy(&rwlock);
        if (rc != 0) {
            printf("Test FAILED: at %d-th pthread_rwlock_destroy(), with Error code=%d\n", cnt, rc);
            return FAIL;
        }
    }

    printf("Test PASSED\n");
    return PASS;
}
