// pthread_condattr_init returns 0 when it succeeds. Running out of memory is
// the one error it may give that says nothing against it.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_condattr_t condattr;
    int rc;

    rc = pthread_condattr_init(&condattr);
    if (rc == 0) {
        printf("Test PASSED\n");
        return PASS;
    }

    if (rc == ENOMEM) {
        fprintf(stderr, "pthread_condattr_init() returns ENOMEM\n");
        return UNRESOLVED;
    }

    printf("Test FAILED\n");
    return FAIL;
}
