// A destroyed condition variable attribute object can be initialised again.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_condattr_t condattr;

    if (pthread_condattr_init(&condattr) != 0) {
        fprintf(stderr, "Cannot initialize condition variable attributes object\n");
        return UNRESOLVED;
    }

    // Destroy is preparation here as well, so its failure, like init's, leaves no verdict.
    if (pthread_condattr_destroy(&condattr) != 0) {
        fprintf(stderr, "Cannot destroy the condition variable attributes object\n");
        return UNRESOLVED;
    }

    // Only this second init decides the test; the re-initialised object is left until the process
    // ends.
    if (pthread_condattr_init(&condattr) != 0) {
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
