// No clock answers to the identifier 9999, so reading it reports failure;
// which error is given does not matter here.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    struct timespec tp;

    if (clock_gettime(9999, &tp) == -1) {
        printf("Test PASSED\n");
        return PASS;
    }

    printf("Test FAILED\n");
    return FAIL;
}
