// The default process-shared attribute of a condition variable attribute
// object is PTHREAD_PROCESS_PRIVATE.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

// Initialises an attribute object, reads its process-shared value and compares it with
// PTHREAD_PROCESS_PRIVATE; only a different value is reported as FAIL.
int main(void)
{
    pthread_condattr_t condattr;
    int pshared;

    if (pthread_condattr_init(&condattr) != 0) {
        perror("Error at pthread_condattr_init()\n");
        return UNRESOLVED;
    }

    // A failed read says nothing about the default, so it stops as UNRESOLVED rather than FAIL.
    if (pthread_condattr_getpshared(&condattr, &pshared) != 0) {
        fprintf(stderr, "Error obtaining the attribute process-shared\n");
        return UNRESOLVED;
    }

    if (pshared != PTHREAD_PROCESS_PRIVATE) {
        printf("Test FAILED: Incorrect default pshared value: %d\n", pshared);
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
