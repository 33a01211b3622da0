// A relative sleep on the realtime clock lasts at least what was asked for,
// as measured by reading that clock before and after.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec tssleepfor, tsbefore, tsafter;
    int sleepnsec = 3000000;
    int slepts = 0, sleptns = 0;

    if (clock_gettime(CLOCK_REALTIME, &tsbefore) != 0) {
        perror("clock_gettime() did not return success\n");
        return UNRESOLVED;
    }

    tssleepfor.tv_sec = 0;
    tssleepfor.tv_nsec = sleepnsec;
    // The call reports an error by its value, not through errno.
    if (clock_nanosleep(CLOCK_REALTIME, 0, &tssleepfor, NULL) != 0) {
        printf("clock_nanosleep() did not return success\n");
        return UNRESOLVED;
    }

    if (clock_gettime(CLOCK_REALTIME, &tsafter) == -1) {
        perror("Error in clock_gettime()\n");
        return UNRESOLVED;
    }

    slepts = (int)(tsafter.tv_sec - tsbefore.tv_sec);
    sleptns = (int)(tsafter.tv_nsec - tsbefore.tv_nsec);
    if (sleptns < 0) {
        sleptns = sleptns + 1000000000;
        slepts = slepts - 1;
    }

    if (slepts > 0 || sleptns > sleepnsec) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("clock_nanosleep() did not sleep long enough\n");
    return FAIL;
}
