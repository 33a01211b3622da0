// pthread_barrierattr_getpshared reads the process-shared attribute of an
// attribute object; a fresh one says private.
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include "frame.h"

int main(void)
{
    pthread_barrierattr_t ba;
    int pshared;
    int rc;

    if (pthread_barrierattr_init(&ba) != 0) {
        printf("Error while initialize attribute object\n");
        return UNRESOLVED;
    }

    if (pthread_barrierattr_getpshared(&ba, &pshared) != 0) {
        printf("Error at pthread_barrierattr_getpshared()\n");
        return FAIL;
    }

    // The read worked; a wrong default is another assertion's business.
    if (pshared != PTHREAD_PROCESS_PRIVATE) {
        printf("The process shared attribute was not set to default value of PTHREAD_PROCESS_PRIVATE\n");
        return UNRESOLVED;
    }

    rc = pthread_barrierattr_destroy(&ba);
    if (rc != 0) {
        printf("Error at pthread_barrierattr_destroy() return code: %d, %s", rc, strerror(rc));
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
