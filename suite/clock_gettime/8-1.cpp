// Reading the nonexistent clock 9999 fails, and the error must be EINVAL.
#include <errno.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec tp;

    if (clock_gettime(9999, &tp) == -1) {
        if (errno == EINVAL) {
            printf("Test PASSED\n");
            return PASS;
        }
        printf("errno not set to EINVAL\n");
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("clock_gettime() did not return failure\n");
    return UNRESOLVED;
}
