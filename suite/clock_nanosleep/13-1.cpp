// Sleeping on the nonexistent clock 99999 is refused with EINVAL, given as
// the value of the call.
#include <errno.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec tssleepfor;

    tssleepfor.tv_sec = 4;
    tssleepfor.tv_nsec = 0;

    if (clock_nanosleep(99999, 0, &tssleepfor, NULL) == EINVAL) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("errno != EINVAL\n");
    return FAIL;
}
