// Reading the realtime clock succeeds and fills the timespec: the zeroed
// seconds must have been replaced by the time since the Epoch.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec tp;

    tp.tv_sec = 0;
    tp.tv_nsec = 0;

    if (clock_gettime(CLOCK_REALTIME, &tp) != 0) {
        printf("clock_gettime() failed\n");
        return FAIL;
    }

    if (tp.tv_sec == 0) {
        printf("clock_gettime() success, but tp not filled\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
