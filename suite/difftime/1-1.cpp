// The difference of two times one second apart is exactly one second.
#include <stdio.h>
#include <time.h>
#include "frame.h"

int main(void)
{
    time_t t = time(NULL);
    double d = difftime(t + 1, t);

    // Exact: one second is representable, so no tolerance is due.
    if (d != 1.0) {
        perror("Test FAILED: difftime did not return the correct value\n");
        return FAIL;
    }

    printf("Test PASSED\n");
    return PASS;
}
