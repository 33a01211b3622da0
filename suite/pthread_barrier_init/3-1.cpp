// A barrier that no thread could ever pass (count 0) must be refused with
// EINVAL.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include "frame.h"

int main(void)
{
    pthread_barrier_t barrier;
    int rc;

    rc = pthread_barrier_init(&barrier, NULL, 0);
    if (rc == EINVAL) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED: pthread_barrier_init() does not return EINVAL when initializing a barrier with count=0, return code %d, %s\n",
           rc, strerror(rc));
    return FAIL;
}
