// A destroyed barrier attribute object can be initialised again.
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include "frame.h"

int main(void)
{
    pthread_barrierattr_t ba;
    int rc;

    // Only this first init is preparation, so its failure gives UNRESOLVED.
    if (pthread_barrierattr_init(&ba) != 0) {
        printf("Error at pthread_barrierattr_init()\n");
        return UNRESOLVED;
    }

    // rc keeps the error number so strerror can name it.
    rc = pthread_barrierattr_destroy(&ba);
    if (rc != 0) {
        printf("Test FAILED: Error at pthread_barrierattr_destroy() return code: %d, %s", rc, strerror(rc));
        return FAIL;
    }

    // This init is the proof that the destroyed object can be reused, so its failure is a FAIL.
    if (pthread_barrierattr_init(&ba) != 0) {
        printf("Test FAILED: Error while re-initializing barrier attribute object\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
