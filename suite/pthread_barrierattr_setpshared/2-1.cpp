// Setting the process-shared attribute of a barrier attribute object to a
// value that is neither shared nor private may be refused with EINVAL. The
// standard only says may, so every answer passes; only the wording differs.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include "frame.h"

int main(void)
{
    pthread_barrierattr_t ba;
    int pshared = 1;
    int rc;

    // 1 might be PTHREAD_PROCESS_SHARED itself; step past it if so.
    if (pshared == PTHREAD_PROCESS_SHARED)
        pshared++;

    if (pthread_barrierattr_init(&ba) != 0) {
        printf("Error at pthread_barrierattr_init()\n");
        return UNRESOLVED;
    }

    rc = pthread_barrierattr_setpshared(&ba, pshared);
    if (rc == EINVAL) {
        printf("Test PASSED\n");
    } else {
        printf("Get return code: %d, %s\n", rc, strerror(rc));
        printf("Test PASSED: Note*: Expected EINVAL, but standard says 'may' fail.\n");
    }
    return PASS;
}
