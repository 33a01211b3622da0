// A request with negative nanoseconds is not a time at all: nanosleep
// refuses it with -1, whatever the error.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec tssleepfor, tsstorage;

    tssleepfor.tv_sec = 0;
    tssleepfor.tv_nsec = -1;

    if (nanosleep(&tssleepfor, &tsstorage) == -1) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("nanosleep() did not return -1 on failure\n");
    return FAIL;
}
