// pthread_attr_init returns 0 when it succeeds. Running out of memory is the
// one failure it is allowed, and leaves no verdict.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_attr_t attr;
    int rc;

    rc = pthread_attr_init(&attr);
    if (rc == 0) {
        printf("Test PASSED\n");
        return PASS;
    }
    if (rc == ENOMEM) {
        perror("Error in pthread_attr_init()\n");
        return UNRESOLVED;
    }

    printf("Test FAILED\n");
    return FAIL;
}
