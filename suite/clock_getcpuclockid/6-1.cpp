// No process has the id -2, so it has no CPU-time clock. The call reports its
// error by the value it returns, whichever error that is.
#include <stdio.h>
#include <sys/types.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    clockid_t clockid_1;

    if (clock_getcpuclockid(-2, &clockid_1) == 0) {
        printf("clock_getcpuclockid(-2, ..) succeeded unexpectedly\n");
        return UNRESOLVED;
    }

    printf("Test PASSED\n");
    return PASS;
}
