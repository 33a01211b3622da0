// localtime converts the current time to a broken-down local time.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    time_t t = time(NULL);
    struct tm *broken_down;
    char *date;

    if (localtime(&t) == NULL) {
        puts("Test FAILED: localtime failed");
        return FAIL;
    }

    // The date printed comes from a second conversion; a library that fails
    // it must not get a pass (nor a crash) from formatting a null pointer.
    broken_down = localtime(&t);
    date = broken_down == NULL ? NULL : asctime(broken_down);
    if (date == NULL) {
        puts("Test FAILED: localtime failed");
        return FAIL;
    }
    printf("date: %s", date);
    puts("Test PASSED");
    return PASS;
}
