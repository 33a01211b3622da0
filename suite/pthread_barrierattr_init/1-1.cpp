// A freshly initialised barrier attribute object says its barriers are
// private to the process.
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include "frame.h"

int main(void)
{
    pthread_barrierattr_t ba;
    int pshared;
    int rc;

    // Here init is itself under test, so its failure is a FAIL rather than UNRESOLVED.
    if (pthread_barrierattr_init(&ba) != 0) {
        printf("Test FAILED: Error while initialize attribute object\n");
        return FAIL;
    }

    // The read only serves to inspect the default, so its failure leaves no verdict.
    if (pthread_barrierattr_getpshared(&ba, &pshared) != 0) {
        printf("Error at pthread_barrierattr_getpshared()\n");
        return UNRESOLVED;
    }

    // A default other than PTHREAD_PROCESS_PRIVATE is the failure this test looks for.
    if (pshared != PTHREAD_PROCESS_PRIVATE) {
        printf("Test FAILED: The process shared attribute was not set to default value\n");
        return FAIL;
    }

    // The object is released only after the value has been judged; a failed destroy turns an
    // otherwise passing run into UNRESOLVED.
    rc = pthread_barrierattr_destroy(&ba);
    if (rc != 0) {
        printf("Error at pthread_barrierattr_destroy() return code: %d, %s", rc, strerror(rc));
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
