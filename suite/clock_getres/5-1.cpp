// No clock answers to the identifier 99999, so asking for its resolution
// reports failure; which error is given does not matter here.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec res;

    if (clock_getres(99999, &res) == -1) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED\n");
    return FAIL;
}
