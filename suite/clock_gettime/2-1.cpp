// The realtime clock and gettimeofday read the same time, give or take the
// second that may tick over between the two readings.
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec tpget;
    struct timeval tv;
    int delta;

    if (clock_gettime(CLOCK_REALTIME, &tpget) != 0) {
        printf("clock_gettime() failed\n");
        return UNRESOLVED;
    }

    if (gettimeofday(&tv, NULL) != 0) {
        perror("Error calling gettimeofday()\n");
        return UNRESOLVED;
    }

    // The difference is judged as an int, as is the report below.
    delta = abs((int)(tv.tv_sec - tpget.tv_sec));
    if (delta <= 1) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("FAIL:  expected %d, received %d\n", (int)tv.tv_sec, (int)tpget.tv_sec);
    return FAIL;
}
