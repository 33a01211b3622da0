// The monotonic clock cannot be set by anyone; the attempt must fail, with
// whatever error.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec tpset;

    tpset.tv_sec = 1037128358;
    tpset.tv_nsec = 0;

    if (clock_settime(CLOCK_MONOTONIC, &tpset) == -1) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("clock_settime() did not fail with CLOCK_MONOTONIC\n");
    return FAIL;
}
