// Asking the nonexistent clock 99999 for its resolution fails with EINVAL.
#include <errno.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec res;

    if (clock_getres(99999, &res) == -1) {
        if (errno == EINVAL) {
            printf("Test PASSED\n");
            return PASS;
        }
        printf("errno != EINVAL\n");
        return FAIL;
    }

    printf("clock_getres() did not return -1\n");
    return UNRESOLVED;
}
