// pthread_rwlockattr_getpshared reads the process-shared attribute of a
// read-write lock attribute object; a fresh one says private.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_rwlockattr_t rwla;
    int pshared;
    int rc;

    if (pthread_rwlockattr_init(&rwla) != 0) {
        printf("Error at pthread_rwlockattr_init()\n");
        return UNRESOLVED;
    }

    rc = pthread_rwlockattr_getpshared(&rwla, &pshared);
    if (rc != 0) {
        printf("Test FAILED: Error at pthread_rwlockattr_getpshared(): %d\n", rc);
        return FAIL;
    }

    if (pshared != PTHREAD_PROCESS_PRIVATE) {
        printf("Test FAILED: Incorrect default pshared value: %d\n", pshared);
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
