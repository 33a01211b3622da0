// The monotonic clock never runs backwards: four readings, two back to back
// and two after sleeps, have seconds that never decrease.
#include <stdio.h>
#include <time.h>
#include <unistd.h>
#include "frame.h"

int main(void)
{
    struct timespec ts1, ts2, ts3, ts4;

    if (sysconf(_SC_MONOTONIC_CLOCK) == -1) {
        printf("CLOCK_MONOTONIC unsupported\n");
        return UNSUPPORTED;
    }

    if (clock_gettime(CLOCK_MONOTONIC, &ts1) != 0) {
        printf("clock_gettime() failed\n");
        return UNRESOLVED;
    }
    if (clock_gettime(CLOCK_MONOTONIC, &ts2) != 0) {
        printf("clock_gettime() failed\n");
        return UNRESOLVED;
    }

    sleep(1);

    if (clock_gettime(CLOCK_MONOTONIC, &ts3) != 0) {
        printf("clock_gettime() failed\n");
        return UNRESOLVED;
    }

    sleep(3);

    if (clock_gettime(CLOCK_MONOTONIC, &ts4) != 0) {
        printf("clock_gettime() failed\n");
        return UNRESOLVED;
    }

    // Equal seconds are fine; only a step back fails.
    if (ts1.tv_sec <= ts2.tv_sec && ts2.tv_sec <= ts3.tv_sec && ts3.tv_sec <= ts4.tv_sec) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED - ts1=%ld,ts2=%ld,ts3=%ld,ts4=%ld\n", (long)ts1.tv_sec, (long)ts2.tv_sec,
           (long)ts3.tv_sec, (long)ts4.tv_sec);
    return FAIL;
}
