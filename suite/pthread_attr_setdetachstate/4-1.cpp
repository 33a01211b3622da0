// A detach state that is neither joinable nor detached is refused with EINVAL.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_attr_t attr;
    int rc;

    if (pthread_attr_init(&attr) != 0) {
        perror("Cannot initialize attribute object\n");
        return UNRESOLVED;
    }

    rc = pthread_attr_setdetachstate(&attr, 1000000);
    if (rc == EINVAL) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED: Returned %d instead of EINVAL\n", rc);
    return FAIL;
}
