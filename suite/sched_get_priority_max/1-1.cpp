// The highest priority of the round-robin policy can be read.
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include "frame.h"

int main(void)
{
    int result = sched_get_priority_max(SCHED_RR);

    if (result != -1 && errno == 0) {
        printf("The maximum priority for policy SCHED_RR is %i.\n", result);
        printf("Test PASSED\n");
        return PASS;
    }

    perror("An error occurs");
    return FAIL;
}
