// A scheduling policy that does not exist (999) is refused with EINVAL.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include "frame.h"

int main(void)
{
    pthread_attr_t attr;
    int status;
    int rc;

    status = PASS;

    rc = pthread_attr_init(&attr);
    if (rc != 0) {
        printf("Failed: func: %s rc: %s (%u)\n", "pthread_attr_init()", strerror(rc), rc);
        return UNRESOLVED;
    }

    rc = pthread_attr_setschedpolicy(&attr, 999);
    if (rc != EINVAL) {
        printf("Failed: func: %s rc: %s (%u)\n", "pthread_attr_setschedpolicy()", strerror(rc), rc);
        status = FAIL;
    }

    // Released whatever the verdict.
    pthread_attr_destroy(&attr);

    if (status == PASS)
        printf("Test PASSED\n");
    return status;
}
