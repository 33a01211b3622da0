// pthread_mutex_trylock on a mutex nobody holds must take it at once. Here
// every error is a failure; the recognised ones only get a word of diagnosis.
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

    rc = pthread_mutex_trylock(&mutex);
    if (rc == 0) {
        pthread_mutex_unlock(&mutex);
        printf("Test PASSED\n");
        return PASS;
    }

    if (rc == EBUSY)
        fprintf(stderr, "The mutex was already locked\n");
    else if (rc == EINVAL)
        fprintf(stderr, "Invalid mutex object\n");
    else if (rc == EAGAIN)
        fprintf(stderr, "The maximum number of recursive locks has been exceeded\n");

    printf("Test FAILED\n");
    return FAIL;
}
