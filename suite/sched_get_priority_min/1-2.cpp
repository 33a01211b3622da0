// The lowest priority of the first-in first-out policy can be read.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    int result = sched_get_priority_min(SCHED_FIFO);

    if (result != -1 && errno == 0) {
        printf("The minimum priority for policy SCHED_FIFO is %i.\n", result);
        printf("Test PASSED\n");
        return PASS;
    }

    perror("An error occurs");
    return FAIL;
}
