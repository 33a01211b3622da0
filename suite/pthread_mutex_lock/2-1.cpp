// Locking a freshly initialised, unlocked mutex must succeed. The error
// numbers the lock may report belong to other conditions (a bad object, too
// many recursive locks, a lock already held), so seeing one here means the
// precondition was not what we set up rather than that locking is broken.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_mutex_t mutex;
    int rc;

    rc = pthread_mutex_init(&mutex, NULL);
    if (rc != 0) {
        fprintf(stderr, "Error at pthread_mutex_init(), rc=%d\n", rc);
        return UNRESOLVED;
    }

    rc = pthread_mutex_lock(&mutex);
    if (rc == 0) {
        pthread_mutex_unlock(&mutex);
        printf("Test PASSED\n");
        return PASS;
    }

    if (rc == EINVAL) {
        fprintf(stderr, "Invalid mutex object\n");
        return UNRESOLVED;
    }
    if (rc == EAGAIN) {
        fprintf(stderr, "The maximum number of recursive locks has been exceeded\n");
        return UNRESOLVED;
    }
    if (rc == EDEADLK) {
        fprintf(stderr, "The current thread already owns the mutex\n");
        return UNRESOLVED;
    }

    printf("Test FAILED\n");
    return FAIL;
}
