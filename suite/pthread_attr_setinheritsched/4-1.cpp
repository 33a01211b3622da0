// An inherit-scheduler value that is neither inherit nor explicit (999) is
// refused with EINVAL. The failure paths end with exit.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include "frame.h"

int main(void)
{
    pthread_attr_t attr;
    int rc;

    if (pthread_attr_init(&attr) != 0) {
        perror("unexpected error: pthread_attr_setinheritsched 4-1: pthread_attr_init");
        exit(UNRESOLVED);
    }

    rc = pthread_attr_setinheritsched(&attr, 999);
    if (rc != EINVAL) {
        perror("unexpected error: pthread_attr_setinheritsched 4-1: pthread_attr_setinheritsched");
        exit(FAIL);
    }

    if (pthread_attr_destroy(&attr) != 0) {
        perror("unexpected error: pthread_attr_setinheritsched 4-1: pthread_attr_destroy");
        exit(UNRESOLVED);
    }

    printf("Test PASSED\n");
    return PASS;
}
