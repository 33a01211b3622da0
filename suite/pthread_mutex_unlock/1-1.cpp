// After pthread_mutex_unlock the mutex is free again: a trylock by the same
// thread must then succeed. The mutex is only ever statically initialised.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;

int main(void)
{
    int rc;

    rc = pthread_mutex_lock(&mutex);
    if (rc != 0) {
        fprintf(stderr, "Error at pthread_mutex_lock(), rc=%d\n", rc);
        return UNRESOLVED;
    }

    if (pthread_mutex_unlock(&mutex) != 0) {
        printf("Test FAILED\n");
        return FAIL;
    }

    // Still held if the unlock did not really release it.
    if (pthread_mutex_trylock(&mutex) != 0) {
        printf("Test FAILED\n");
        return FAIL;
    }

    if (pthread_mutex_unlock(&mutex) != 0) {
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
