// Destroying through a null attribute pointer may be refused with EINVAL.
// The standard only says may, so every answer passes; only the wording
// differs.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include "frame.h"

// The null pointer is the point of the test; some headers mark the argument
// as never null.
#pragma GCC diagnostic ignored "-Wnonnull"

int main(void)
{
    int rc;

    rc = pthread_condattr_destroy(NULL);
    if (rc == EINVAL)
        printf("Test PASSED\n");
    else
        printf("Test PASSED: *NOTE: Expect %d(EINVAL), but return %d, though standard states 'may' fail\n",
               EINVAL, rc);
    return PASS;
}
