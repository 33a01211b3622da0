// nanosleep suspends the caller for at least the time asked for, as measured
// on the realtime clock before and after.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec tssleepfor, tsstorage, tsbefore, tsafter;
    // The request is 3 nanoseconds, so almost any measurable gap between the two clock readings
    // exceeds it.
    int sleepnsec = 3;
    int slepts = 0, sleptns = 0;

    if (clock_gettime(CLOCK_REALTIME, &tsbefore) == -1) {
        perror("Error in clock_gettime()\n");
        return UNRESOLVED;
    }

    tssleepfor.tv_sec = 0;
    tssleepfor.tv_nsec = sleepnsec;
    // Any nonzero return, an interruption included, is taken as UNRESOLVED.
    if (nanosleep(&tssleepfor, &tsstorage) != 0) {
        printf("nanosleep() did not return success\n");
        return UNRESOLVED;
    }

    if (clock_gettime(CLOCK_REALTIME, &tsafter) == -1) {
        perror("Error in clock_gettime()\n");
        return UNRESOLVED;
    }

    // Borrow example: 5 s 900000000 ns before and 6 s 100000000 ns after give 1 s and -800000000
    // ns, corrected to 0 s 200000000 ns.
    slepts = (int)(tsafter.tv_sec - tsbefore.tv_sec);
    sleptns = (int)(tsafter.tv_nsec - tsbefore.tv_nsec);
    if (sleptns < 0) {
        sleptns = sleptns + 1000000000;
        slepts = slepts - 1;
    }

    // A whole second or more than 3 ns passes, while exactly 3 ns fails because the comparison is
    // strict.
    if (slepts > 0 || sleptns > sleepnsec) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("nanosleep() did not sleep long enough\n");
    return FAIL;
}
