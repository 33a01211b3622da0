// Family: a freshly initialised barrier attribute object says its barriers
// are private to the process. The members differ in which step is under test
// and so in what each failure means; each row in families.tsv gives
//   INIT_FAILED_TEXT, INIT_FAILED_RESULT        when initialising fails
//   READ_FAILED_RESULT                          when reading the attribute fails
//   WRONG_DEFAULT_TEXT, WRONG_DEFAULT_RESULT    when the value read is not private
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
        printf(INIT_FAILED_TEXT);
        return INIT_FAILED_RESULT;
    }

    if (pthread_barrierattr_getpshared(&ba, &pshared) != 0) {
        printf("Error at pthread_barrierattr_getpshared()\n");
        return READ_FAILED_RESULT;
    }

    if (pshared != PTHREAD_PROCESS_PRIVATE) {
        printf(WRONG_DEFAULT_TEXT);
        return WRONG_DEFAULT_RESULT;
    }

    rc = pthread_barrierattr_destroy(&ba);
    if (rc != 0) {
        printf("Error at pthread_barrierattr_destroy() return code: %d, %s", rc, strerror(rc));
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
