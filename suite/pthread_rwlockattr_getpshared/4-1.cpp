// The default process-shared attribute of a read-write lock attribute object
// is PTHREAD_PROCESS_PRIVATE; only the value itself can fail this test.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_rwlockattr_t rwla;
    int pshared;

    if (pthread_rwlockattr_init(&rwla) != 0) {
        printf("Error at pthread_rwlockattr_init()\n");
        return UNRESOLVED;
    }

    if (pthread_rwlockattr_getpshared(&rwla, &pshared) != 0) {
        printf("Error at pthread_rwlockattr_getpshared()\n");
        return UNRESOLVED;
    }

    if (pshared != PTHREAD_PROCESS_PRIVATE) {
        printf("Test FAILED: Incorrect default pshared value: %d\n", pshared);
        return FAIL;
    }

    if (pthread_rwlockattr_destroy(&rwla) != 0) {
        printf("Error at pthread_rwlockattr_destroy()\n");
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
