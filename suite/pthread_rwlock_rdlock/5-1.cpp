// One thread may hold the same read-write lock for reading several times
// over, and gives it back with as many unlocks.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    static pthread_rwlock_t rwlock;
    int i;

    if (pthread_rwlock_init(&rwlock, NULL) != 0) {
        printf("main: Error at pthread_rwlock_init()\n");
        return UNRESOLVED;
    }

    for (i = 0; i < 10; i++) {
        if (pthread_rwlock_rdlock(&rwlock) != 0) {
            printf("Test FAILED: main cannot get read-lock rwlock number: %d\n", i);
            return FAIL;
        }
    }

    for (i = 0; i < 10; i++) {
        if (pthread_rwlock_unlock(&rwlock) != 0) {
            printf("Test FAILED: main cannot unlock rwlock number %d", i);
            return FAIL;
        }
    }

    if (pthread_rwlock_destroy(&rwlock) != 0) {
        printf("Error at pthread_rwlockattr_destroy()");
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
