// An initialised condition variable attribute object can be destroyed.
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_condattr_t condattr;
    int rc;

    // Init only prepares the object, so its failure is UNRESOLVED; diagnostics go to stderr while
    // the verdict line goes to stdout.
    if (pthread_condattr_init(&condattr) != 0) {
        fprintf(stderr, "Cannot initialize condition variable attributes object\n");
        return UNRESOLVED;
    }

    // rc holds the error number so that it can be printed beside the verdict.
    rc = pthread_condattr_destroy(&condattr);
    if (rc != 0) {
        fprintf(stderr, "Error at pthread_condattr_destroy(), rc=%d\n", rc);
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
