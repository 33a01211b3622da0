// gmtime converts the current time to a broken-down time.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    time_t the_time;

    time(&the_time);

    if (gmtime(&the_time) != NULL) {
        puts("Test PASSED");
        return PASS;
    }

    puts("Test FAILED");
    return FAIL;
}
