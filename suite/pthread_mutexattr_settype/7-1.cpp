// pthread_mutexattr_settype refuses a type that is none of the defined mutex
// types with EINVAL.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_mutexattr_t mta;
    int invalid_type = -1;
    int rc;

    if (pthread_mutexattr_init(&mta) != 0) {
        perror("Error at pthread_mutexattr_init()\n");
        return UNRESOLVED;
    }

    // Walk down until the candidate is not one of the defined types.
    while (invalid_type == PTHREAD_MUTEX_NORMAL ||
           invalid_type == PTHREAD_MUTEX_ERRORCHECK ||
           invalid_type == PTHREAD_MUTEX_RECURSIVE ||
           invalid_type == PTHREAD_MUTEX_DEFAULT)
        invalid_type--;

    rc = pthread_mutexattr_settype(&mta, invalid_type);
    if (rc != EINVAL) {
        printf("Test FAILED: Expected return code of EINVAL, got: %d\n", rc);
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
