// Destroying a mutex leaves an object that pthread_mutex_init may set up
// again.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_mutex_t mutex;

    if (pthread_mutex_init(&mutex, NULL) != 0) {
        fprintf(stderr, "Cannot initialize mutex object\n");
        return UNRESOLVED;
    }

    if (pthread_mutex_destroy(&mutex) != 0) {
        fprintf(stderr, "Cannot destroy the mutex object\n");
        return UNRESOLVED;
    }

    if (pthread_mutex_init(&mutex, NULL) != 0) {
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
