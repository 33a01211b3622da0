// Identifiers at and around the edges of int name no clock; each one is
// tried and reported on its own, so one slip does not hide the others.
#include <errno.h>
#include <stdio.h>
#include <time.h>
#include "frame.h"

static const int invalid_tests[8] = {
    -2147483647 - 1, 2147483647, 2147483647, -2147483647, -1073743192, 1073743192, -1, 17,
};

int main(void)
{
    struct timespec tp;
    int failure = 0;
    int i;

    for (i = 0; i < 8; i++) {
        if (clock_gettime(invalid_tests[i], &tp) == 0) {
            printf("failure: clock_gettime() using %d succeeded\n", invalid_tests[i]);
            failure = 1;
        } else if (errno != EINVAL) {
            printf("errno not correctly set\n");
            failure = 1;
        }
    }

    if (failure) {
        printf("At least one test FAILED -- see above\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
