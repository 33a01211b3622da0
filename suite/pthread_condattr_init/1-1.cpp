// A freshly initialised condition variable attribute object says its
// condition variables are private to the process.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_condattr_t condattr;
    int pshared;
    int rc;

    rc = pthread_condattr_init(&condattr);
    if (rc != 0) {
        fprintf(stderr, "Error at pthread_condattr_init(), rc=%d\n", rc);
        printf("Test FAILED\n");
        return FAIL;
    }

    if (pthread_condattr_getpshared(&condattr, &pshared) != 0) {
        fprintf(stderr, "Error obtaining the attribute process-shared\n");
        return UNRESOLVED;
    }

    if (pshared != PTHREAD_PROCESS_PRIVATE) {
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
