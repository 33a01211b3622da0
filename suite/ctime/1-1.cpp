// ctime converts the current time to a string.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    time_t current_time;
    char *date;

    time(&current_time);

    if (ctime(&current_time) == NULL) {
        puts("Test FAILED: returned NULL");
        return FAIL;
    }

    // The date printed comes from a second conversion; a library that fails
    // it must not get a pass (nor a crash) from printing a null string.
    date = ctime(&current_time);
    if (date == NULL) {
        puts("Test FAILED: returned NULL");
        return FAIL;
    }
    printf("converted date and time is: %s\n", date);
    printf("Test PASSED\n");
    return PASS;
}
