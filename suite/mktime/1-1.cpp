// A broken-down local time, 4 July 2001 00:00:01 with daylight saving left
// to the system, converts to a time value.
#include <stdio.h>
#include <time.h>
#include "frame.h"

static struct tm tm_ptr;
static time_t tps;

int main(void)
{
    char *date;

    tm_ptr.tm_sec = 1;
    tm_ptr.tm_min = 0;
    tm_ptr.tm_hour = 0;
    tm_ptr.tm_mday = 4;
    tm_ptr.tm_mon = 6;
    tm_ptr.tm_year = 101;
    tm_ptr.tm_isdst = -1;

    tps = mktime(&tm_ptr);

    if (tps == (time_t)-1) {
        puts("TEST FAILED");
        return FAIL;
    }

    date = ctime(&tps);
    // The date is shown for the reader only; mktime is what is judged.
    if (date != NULL)
        printf("%s", date);
    puts("TEST PASSED");
    return PASS;
}
