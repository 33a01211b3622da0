// time returns the seconds since the Epoch, never the failure value.
#include <stdint.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    time_t t = time(NULL);

    // Printed before judging: a failure shows as all bits set.
    printf("%ju secs since the Epoch\n", (uintmax_t)t);

    if (t == (time_t)-1) {
        puts("Test FAILED: not value for time.");
        return FAIL;
    }

    puts("Test PASSED");
    return PASS;
}
