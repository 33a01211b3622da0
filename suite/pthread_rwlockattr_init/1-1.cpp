// A freshly initialised read-write lock attribute object says its locks are
// private to the process.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_rwlockattr_t rwla;
    int pshared;
    int rc;

    rc = pthread_rwlockattr_init(&rwla);
    if (rc != 0) {
        printf("Test FAILED, pthread_rwlockattr_init() returns %d\n", rc);
        return FAIL;
    }

    if (pthread_rwlockattr_getpshared(&rwla, &pshared) != 0) {
        printf("Error obtaining the attribute process-shared\n");
        return UNRESOLVED;
    }

    if (pshared != PTHREAD_PROCESS_PRIVATE) {
        printf("Test FAILED, the default process-shared attribute is not PTHREAD_PROCESS_PRIVATE\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
