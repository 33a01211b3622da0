// Under SCHED_FIFO, a priority far above the policy's maximum is refused
// (EINVAL or ENOTSUP). Every path ends with exit.
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include "frame.h"

int main(void)
{
    pthread_attr_t attr;
    struct sched_param param;
    int max;
    int rc;

    if (pthread_attr_init(&attr) != 0) {
        printf("unexpected error: pthread_attr_setschedparam 3-1: pthread_attr_init\n");
        exit(UNRESOLVED);
    }

    // A policy that cannot be set or has no maximum spoils the check of the
    // priority itself, and counts as a failure here.
    if (pthread_attr_setschedpolicy(&attr, SCHED_FIFO) != 0) {
        printf("unexpected error: pthread_attr_setschedparam 3-1: pthread_attr_setschedpolicy\n");
        exit(FAIL);
    }

    max = sched_get_priority_max(SCHED_FIFO);
    if (max == -1) {
        printf("unexpected error: pthread_attr_setschedparam 3-1: sched_priority_get_max\n");
        exit(FAIL);
    }

    param.sched_priority = max + 1000;
    rc = pthread_attr_setschedparam(&attr, &param);
    if (rc == EINVAL || rc == ENOTSUP) {
        printf("Test PASSED\n");
        exit(PASS);
    }

    printf("unexpected error: pthread_attr_setschedparam 3-1: pthread_attr_setschedparam did not fail\n");
    exit(FAIL);
}
