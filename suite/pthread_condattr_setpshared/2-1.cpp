// Setting the process-shared attribute of a condition variable attribute
// object to an invalid value may be refused with EINVAL; success is
// tolerated, any other error is not.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    pthread_condattr_t condattr;
    int rc;

    if (pthread_condattr_init(&condattr) != 0) {
        perror("Error at pthread_condattr_init()\n");
        return UNRESOLVED;
    }

    rc = pthread_condattr_setpshared(&condattr, -100);
    if (rc == 0) {
        if (pthread_condattr_destroy(&condattr) != 0) {
            perror("Error at pthread_condattr_destroy()\n");
            return UNRESOLVED;
        }
        printf("Test PASSED: NOTE*: Returned 0 when passed an invalid 'pshared', but standard says 'may' fail.\n");
        return PASS;
    }
    if (rc == EINVAL) {
        printf("Test PASSED\n");
        return PASS;
    }
    printf("Test FAILED: Invalid return code, expected 0 or EINVAL, but got: %d\n", rc);
    return FAIL;
}
