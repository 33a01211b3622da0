// pthread_attr_destroy of an initialised attribute object returns 0.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_attr_t attr;

    // A failed init leaves no object to destroy, so the outcome is UNRESOLVED rather than a
    // verdict.
    if (pthread_attr_init(&attr) != 0) {
        perror("Cannot initialize attribute object\n");
        return UNRESOLVED;
    }

    // Any nonzero error number fails.
    if (pthread_attr_destroy(&attr) != 0) {
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
