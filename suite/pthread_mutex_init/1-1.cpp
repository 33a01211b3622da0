// A mutex can be initialised from an initialised attribute object and also
// with no attribute object at all (the defaults).
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_mutexattr_t mta;
    pthread_mutex_t mutex1, mutex2;
    int rc;

    rc = pthread_mutexattr_init(&mta);
    if (rc != 0) {
        fprintf(stderr, "Error at pthread_mutexattr_init(), rc=%d\n", rc);
        return UNRESOLVED;
    }

    rc = pthread_mutex_init(&mutex1, &mta);
    if (rc != 0) {
        fprintf(stderr, "Fail to initialize mutex1, rc=%d\n", rc);
        printf("Test FAILED\n");
        return FAIL;
    }

    rc = pthread_mutex_init(&mutex2, NULL);
    if (rc != 0) {
        fprintf(stderr, "Fail to initialize mutex2, rc=%d\n", rc);
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
