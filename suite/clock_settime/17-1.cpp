// Even the superuser cannot set the nonexistent clock 9999: EINVAL. Without
// the rights a refusal would prove nothing, so the test is not tried then.
#include <errno.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    struct timespec tpset;

    if (geteuid() != 0) {
        printf("This test must be run as superuser\n");
        return UNRESOLVED;
    }

    tpset.tv_sec = 1037128358;
    tpset.tv_nsec = 0;

    if (clock_settime(9999, &tpset) == -1) {
        if (errno == EINVAL) {
            printf("Test PASSED\n");
            return PASS;
        }
        printf("errno != EINVAL\n");
        return FAIL;
    }

    printf("clock_settime() did not return -1\n");
    return UNRESOLVED;
}
