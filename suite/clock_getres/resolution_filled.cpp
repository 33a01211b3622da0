// Asking a clock for its resolution succeeds and overwrites the result: the
// pre-filled seconds are a value no real resolution has.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec res;

    res.tv_sec = 100000;
    res.tv_nsec = 100000;

    if (clock_getres(CLOCK_ID, &res) != 0) {
        printf("clock_getres() failed\n");
        printf("Test FAILED\n");
        return FAIL;
    }

    if (res.tv_sec == 100000) {
        printf("clock_getres() success, but res not filled\n");
        printf("Test FAILED\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
