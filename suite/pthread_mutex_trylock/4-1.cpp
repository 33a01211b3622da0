// pthread_mutex_trylock on a mutex that is already locked must return EBUSY
// at once instead of blocking. The holder is this very thread; a default
// mutex must still refuse rather than relock.
#include <errno.h>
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

    rc = pthread_mutex_trylock(&mutex);
    if (rc != EBUSY) {
        fprintf(stderr, "Expected %d(EBUSY), got %d\n", EBUSY, rc);
        printf("Test FAILED\n");
        return FAIL;
    }

    pthread_mutex_unlock(&mutex);
    pthread_mutex_destroy(&mutex);
    printf("Test PASSED\n");
    return PASS;
}
